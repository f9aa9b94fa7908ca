// Check lists: what an archive holds, written by the authoring tool beside
// the archive (DISK1.ARC -> DISK1.SUM) so that an extraction can tell a
// damaged archive from a sound one, and, for a member packed in pieces,
// where each piece begins, so that an installation may decode the pieces
// of one member at once. The archive format itself carries no sizes,
// checksums or piece marks and stays as it is.
//
// The list is text, one record a line, each line ended by LF:
//   MKINST CHECK LIST <version>               1, or 2 when any PIECE line
//   MEMBER <offset> <size> <crc> <name>       one per member, in order
//   PIECE <bit>                               after its MEMBER line, one per
//                                             piece after the first
//   END <count> <archive bytes> <list crc>
// <offset> is where the member's stored name begins in the archive (its
// first byte, behind any zero byte that ends the stream before it),
// <size> the member's extracted bytes, <crc> their CRC-32 (zlib's), <count>
// the number of MEMBER lines, <archive bytes> the archive's length and
// <list crc> the CRC-32 of every byte of the list before the END line.
// <bit> is where a piece begins, in bits from the first (most significant)
// bit of the member's stream, the byte after its name's terminator: right
// after the ClearCode that ends the piece before.
// Numbers are decimal (0..4294967295, a <bit> 0..18446744073709551615, no
// sign, no leading zero), CRCs eight upper-case hexadecimal digits. The
// name is the stored name with every byte outside "!".."~" and every "%"
// written as %XX (two upper-case hexadecimal digits). Offsets rise from 0
// and stay below the archive's length; a member's <bit>s are above 0, rise
// strictly and stay inside its stream (below 8 times the bytes from the
// end of its name to the next member's offset or the archive's end).
// Version 1 has no PIECE line and version 2 at least one, so each list has
// one spelling. Anything else, a byte after the END line included, is a
// damaged list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "codec/crc32.h"

namespace codec {

struct CheckEntry {
  std::string name;  // the stored name, as in the archive
  uint32_t offset = 0;
  uint32_t size = 0;
  uint32_t crc = 0;
  // For a member packed in more than one piece, the bit (counted from the
  // first bit of its stream) where each piece after the first begins;
  // rising, each above 0. Empty for a member of one piece. (The "= {}"
  // lets an entry be written with its first four fields alone.)
  std::vector<uint64_t> pieces = {};
};

struct CheckList {
  std::vector<CheckEntry> members;
  uint32_t archiveBytes = 0;
};

std::string FormatCheckList(const CheckList& list);
// False for a damaged list (`list` is then left in any state).
bool ParseCheckList(std::string_view text, CheckList& list);

// The list's path for an archive's DOS path: the same directory and base
// name, the extension SUM ("A:\DISK1.ARC" -> "A:\DISK1.SUM").
std::string CheckListPathFor(std::string_view archivePath);

}  // namespace codec
