// Quoted texts of the script language and the code page 437 bytes they
// stand for. Inside quotes a backslash is an ordinary character (DOS paths
// are written as they are); the escapes are:
//   ""        one double quote
//   {{        one opening brace
//   {HH}      the byte with hexadecimal value HH (any byte 00..FF)
//   {HH*N}    N copies of that byte (N = 1..255)
// Any other character is taken as UTF-8 and must be a character of code
// page 437 (so "▒" is the byte B1h).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace mkinst {

// Decodes the literal that starts at source[pos] (the opening quote, '"' or
// '\''). On success appends the bytes to `bytes`, moves pos behind the
// closing quote and returns an empty string; otherwise returns the error.
std::string DecodeLiteral(std::string_view source, size_t& pos, std::string& bytes);

// The quoted literal that DecodeLiteral reads back as exactly these bytes:
// printable ASCII as it is, other code page characters as their glyphs,
// control bytes, 00h, FFh and runs of four or more of one non-ASCII byte as
// brace escapes.
std::string EncodeLiteral(std::string_view bytes, char quote = '"');

// Empty when `bytes` can be one text line of the image; otherwise why not
// (longer than 80 characters, or ending in the fill byte FEh, which a read
// of the line would drop).
std::string CheckTextLine(std::string_view bytes);

}  // namespace mkinst
