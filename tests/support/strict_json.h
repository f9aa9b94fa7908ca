// A strict JSON reader for the tests and fuzz targets that check what the
// program writes as JSON (the --result file). It takes exactly the grammar
// of RFC 8259 and nothing more: one value with blanks around it, strings
// of valid UTF-8 with no raw control characters and only the defined
// escapes (a \u surrogate pair must be whole), numbers as the grammar
// spells them, no trailing commas, no duplicate keys in an object, and a
// nesting depth of at most 64. Anything else is refused with a reason.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

// `kind` tells which of the other fields carry the value. Numbers keep their spelling, so 1.0 and
// 1 stay distinct.
struct JsonValue {
  enum class Kind : uint8_t { Null, Bool, Number, String, Array, Object };
  Kind kind = Kind::Null;
  bool boolean = false;
  std::string text;  // a string's value (UTF-8), or a number as written
  std::vector<JsonValue> items;  // an array's items, or an object's values
  std::vector<std::string> keys; // an object's keys, one for each of its items

  // The pointer leads into `items` and holds only until that vector changes. Values that are not
  // objects have no keys, so they give nullptr.
  const JsonValue* Find(std::string_view key) const {
    for (size_t i = 0; i < keys.size(); ++i)
      if (keys[i] == key) return &items[i];
    return nullptr;
  }
};

namespace strict_json_detail {

// Recursive descent with one byte of lookahead. `at_` only moves forward and never passes the end
// of the text. A method that fails records its reason through Fail, and its callers return false
// at once, so the first reason is the one reported. The text is only viewed and must outlive the
// reader.
class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  bool Document(JsonValue& value, std::string& error) {
    Blanks();
    if (!Value(value, 0)) {
      // `at_` is where reading stopped, which can be just past the offending byte, as after a bad
      // hex digit.
      error = error_ + " at byte " + std::to_string(at_);
      return false;
    }
    Blanks();
    // For "1 2" the value ends at byte 1, the blank is skipped, and byte 2 is reported.
    if (at_ != text_.size()) {
      error = "text after the value at byte " + std::to_string(at_);
      return false;
    }
    return true;
  }

 private:
  bool Fail(const char* why) {
    error_ = why;
    return false;
  }
  bool More() const { return at_ < text_.size(); }
  // Needs More() to be true first.
  char Peek() const { return text_[at_]; }
  void Blanks() {
    while (More() && (Peek() == ' ' || Peek() == '\t' || Peek() == '\n' || Peek() == '\r')) ++at_;
  }
  bool Word(std::string_view word) {
    // substr shortens at the end of the text, so a cut-off "tru" compares unequal instead of
    // reading past it.
    if (text_.substr(at_, word.size()) != word) return Fail("not a JSON value");
    at_ += word.size();
    return true;
  }

  bool Value(JsonValue& value, int depth) {
    // The outermost value has depth 0 and members are read at depth + 1. The limit bounds the
    // recursion, so deeply nested input cannot exhaust the stack.
    if (depth > 64) return Fail("nested too deeply");
    if (!More()) return Fail("a value is missing");
    switch (Peek()) {
      case '{': return Object(value, depth);
      case '[': return Array(value, depth);
      case '"': value.kind = JsonValue::Kind::String; return String(value.text);
      case 't': value.kind = JsonValue::Kind::Bool; value.boolean = true; return Word("true");
      // Relies on `value` being fresh, with `boolean` still false; String likewise appends to a
      // `text` that must start empty.
      case 'f': value.kind = JsonValue::Kind::Bool; return Word("false");
      case 'n': value.kind = JsonValue::Kind::Null; return Word("null");
      // Whatever starts no other kind lands here, and Number refuses it if it is not a number.
      default: value.kind = JsonValue::Kind::Number; return Number(value.text);
    }
  }

  bool Object(JsonValue& value, int depth) {
    value.kind = JsonValue::Kind::Object;
    ++at_;
    Blanks();
    // The empty object is settled before the loop, because after a comma the loop insists on
    // another key: {"a":1,} is refused.
    if (More() && Peek() == '}') return ++at_, true;
    for (;;) {
      Blanks();
      std::string key;
      if (!More() || Peek() != '"') return Fail("an object key must be a string");
      if (!String(key)) return false;
      if (value.Find(key) != nullptr) return Fail("a key twice in one object");
      Blanks();
      if (!More() || Peek() != ':') return Fail("':' missing after a key");
      ++at_;
      Blanks();
      JsonValue member;
      if (!Value(member, depth + 1)) return false;
      // Key and value are added together, once the value has been read, so equal indexes in `keys`
      // and `items` belong together.
      value.keys.push_back(std::move(key));
      value.items.push_back(std::move(member));
      Blanks();
      if (More() && Peek() == ',') { ++at_; continue; }
      if (More() && Peek() == '}') return ++at_, true;
      return Fail("',' or '}' missing in an object");
    }
  }

  bool Array(JsonValue& value, int depth) {
    value.kind = JsonValue::Kind::Array;
    ++at_;
    Blanks();
    if (More() && Peek() == ']') return ++at_, true;
    for (;;) {
      Blanks();
      JsonValue item;
      // In [1,] this call meets the ']' and fails, which is how a trailing comma is refused.
      if (!Value(item, depth + 1)) return false;
      value.items.push_back(std::move(item));
      Blanks();
      if (More() && Peek() == ',') { ++at_; continue; }
      if (More() && Peek() == ']') return ++at_, true;
      return Fail("',' or ']' missing in an array");
    }
  }

  bool Digits() {
    const size_t start = at_;
    while (More() && Peek() >= '0' && Peek() <= '9') ++at_;
    return at_ > start;
  }

  bool Number(std::string& out) {
    const size_t start = at_;
    if (More() && Peek() == '-') ++at_;
    // A leading zero stands alone: in 01 the number ends after the 0, and the caller trips over
    // the 1.
    if (More() && Peek() == '0') ++at_;
    else if (!Digits()) return Fail("not a JSON value");
    if (More() && Peek() == '.') {
      ++at_;
      if (!Digits()) return Fail("digits missing after '.'");
    }
    if (More() && (Peek() == 'e' || Peek() == 'E')) {
      ++at_;
      if (More() && (Peek() == '+' || Peek() == '-')) ++at_;
      if (!Digits()) return Fail("digits missing in an exponent");
    }
    out.assign(text_.substr(start, at_ - start));
    return true;
  }

  // Encodes one code point as UTF-8: 20ACh becomes E2 82 AC. Escape has already refused lone
  // surrogates.
  static void Put(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }

  bool Hex4(uint32_t& value) {
    if (text_.size() - at_ < 4) return Fail("a \\u escape wants four hex digits");
    value = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = text_[at_++];
      const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10
                        : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
      if (digit < 0) return Fail("a \\u escape wants four hex digits");
      value = value * 16 + static_cast<uint32_t>(digit);
    }
    return true;
  }

  bool Escape(std::string& out) {
    if (!More()) return Fail("an escape cut off");
    const char c = text_[at_++];
    constexpr std::string_view kFrom = "\"\\/bfnrt", kTo = "\"\\/\b\f\n\r\t";
    // The two strings run in parallel: 'n' is at index 5 of kFrom, and the line feed at index 5 of
    // kTo.
    if (const size_t i = kFrom.find(c); i != std::string_view::npos) return out += kTo[i], true;
    if (c != 'u') return Fail("an escape JSON does not have");
    uint32_t cp = 0;
    if (!Hex4(cp)) return false;
    if (cp >= 0xDC00 && cp <= 0xDFFF) return Fail("a low surrogate alone");
    if (cp >= 0xD800 && cp <= 0xDBFF) {
      uint32_t low = 0;
      if (text_.substr(at_, 2) != "\\u") return Fail("a high surrogate alone");
      at_ += 2;
      if (!Hex4(low)) return false;
      if (low < 0xDC00 || low > 0xDFFF) return Fail("a high surrogate alone");
      // Each half carries ten bits: D83Dh and DE00h give 10000h + F400h + 200h = 1F600h.
      cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
    }
    Put(out, cp);
    return true;
  }

  // One UTF-8 sequence, checked as RFC 3629 has it (no overlong forms, no
  // surrogates, nothing above 10FFFFh).
  bool Utf8(std::string& out) {
    const auto byte = [&](size_t i) { return static_cast<uint8_t>(text_[i]); };
    const uint8_t lead = byte(at_);
    // The lead byte's high bits give the length; 0 marks a stray continuation byte or an
    // impossible lead.
    const size_t length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
    if (length == 0 || text_.size() - at_ < length) return Fail("not UTF-8");
    // The mask drops the length bits: for three bytes, 7Fh >> 3 leaves the low four.
    uint32_t cp = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) {
      if ((byte(at_ + i) & 0xC0) != 0x80) return Fail("not UTF-8");
      cp = (cp << 6) | (byte(at_ + i) & 0x3F);
    }
    constexpr uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    // C0 AF decodes to 2Fh, below the least value for two bytes (80h), so the overlong form is
    // refused.
    if (cp < kLeast[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return Fail("not UTF-8");
    out.append(text_.substr(at_, length));
    at_ += length;
    return true;
  }

  bool String(std::string& out) {
    // Both callers have already seen the quote, so it is skipped unchecked.
    ++at_;  // the opening quote
    for (;;) {
      if (!More()) return Fail("a string not closed");
      const uint8_t c = static_cast<uint8_t>(Peek());
      if (c == '"') return ++at_, true;
      // Must come before Utf8, which would accept a raw control character as a one-byte sequence.
      if (c < 0x20) return Fail("a control character in a string");
      if (c == '\\') {
        ++at_;
        if (!Escape(out)) return false;
      } else if (!Utf8(out)) {
        return false;
      }
    }
  }

  std::string_view text_;
  size_t at_ = 0;
  std::string error_;
};

}  // namespace strict_json_detail

// Reads `text` as one JSON document; false, with the reason in `error`,
// when it is not one.
inline bool ParseStrictJson(std::string_view text, JsonValue& value, std::string& error) {
  // Drops results of an earlier parse. After a failure `value` may still hold the part read so
  // far.
  value = JsonValue{};
  return strict_json_detail::Reader(text).Document(value, error);
}

}  // namespace testing_support
