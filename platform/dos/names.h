// DOS file names: the 8.3 form a name takes, which host names DOS can see,
// and the wildcard patterns of the directory search.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// A name as DOS stores it: a-z folded to upper case, the base cut to 8
// characters and the extension to 3, a trailing "." dropped. Empty when
// the name cannot be a DOS name at all (empty base, a character DOS does
// not allow such as a blank, "*", "?" or a second ".").
std::string DosNameForm(std::string_view name);

// Whether a host directory entry is visible to DOS: its name is already a
// valid 8.3 name, apart from letter case. Longer names are not shortened
// into aliases; such entries simply do not exist for DOS.
bool FitsDosName(std::string_view hostName);

// The 11-character FCB form of a pattern or name: base padded with blanks
// to 8, extension to 3; "*" fills the rest of its part with "?", and
// anything after a "*" in that part is ignored.
std::string FcbForm(std::string_view text);

// DOS wildcard matching: "?" matches any character or the padding blank,
// so "*.*" matches every name, "*" only names without an extension, and
// "FILE?.EXE" both FILE.EXE and FILE1.EXE.
bool MatchesPattern(std::string_view pattern, std::string_view name);

// A volume label as the directory search reports it: upper case, at most
// 11 characters, with a "." after the eighth when it is longer than 8
// ("INSTALLDISK" gives "INSTALLD.ISK").
std::string VolumeLabelForm(std::string_view label);

}  // namespace platform
