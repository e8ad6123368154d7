/*
 * Reads configuration text into a JSON object and prints that object back as a bounded excerpt for
 * the log. Read checks size, then nesting, and only then parses, so the costly step comes last and
 * `out` changes only on success. For IndentedExcerpt, BoundedWriter walks the document and stops
 * soon after passing the limit; the text is then cut to fit.
 */
#include "sdk/configuration/ConfigurationJson.h"

#include <algorithm>

#include "engine/core/JsonDepth.h"
#include "sdk/core/LogText.h"

#ifndef KLONDIKE_SDK_CONFIG_MAX_BYTES
#define KLONDIKE_SDK_CONFIG_MAX_BYTES 1048576
#endif

namespace velmor {

namespace {
using nlohmann::json;

// Writes nlohmann's dump(2) layout, but stops once `limit` bytes are out.
class BoundedWriter {
 public:
  BoundedWriter(std::string& out, std::size_t limit) : out_(out), limit_(limit) {}
  // True only from one byte past the limit, so a text of exactly limit_ bytes still counts as
  // complete and gets no closing note.
  bool Full() const { return out_.size() > limit_; }

  void Value(const json& value, int depth) {
    if (Full()) return;
    if (!value.is_object() && !value.is_array()) return Scalar(value);
    const bool object = value.is_object();
    if (value.empty()) {
      out_ += object ? "{}" : "[]";
      return;
    }
    out_.push_back(object ? '{' : '[');
    bool first = true;
    for (auto it = value.begin(); it != value.end(); ++it) {
      if (Full()) return;
      if (!first) out_.push_back(',');
      first = false;
      Indent(depth + 1);
      if (object) {
        String(it.key());
        out_ += ": ";
      }
      Value(*it, depth + 1);
    }
    Indent(depth);
    out_.push_back(object ? '}' : ']');
  }

 private:
  void Indent(int depth) {
    out_.push_back('\n');
    out_.append(static_cast<std::size_t>(2 * depth), ' ');
  }
  // A string longer than what is left is cut first, so a megabyte-long value is not copied whole.
  void String(const std::string& text) {
    // Keeps one byte more than fits, so a cut string still makes the writer Full: with a limit of
    // 10 and 4 bytes out, room is 7, and 7 bytes plus two quotes bring the size to at least 13.
    std::size_t room = limit_ + 1 - std::min(out_.size(), limit_ + 1);
    Dump(json(text.size() > room ? text.substr(0, room) : text));
  }
  void Scalar(const json& value) {
    if (value.is_string()) return String(value.get_ref<const std::string&>());
    Dump(value);
  }
  // The cut in String can split a UTF-8 character; `replace` writes U+FFFD for the broken bytes,
  // where the default handler would throw.
  void Dump(const json& value) { out_ += value.dump(-1, ' ', false, json::error_handler_t::replace); }

  std::string& out_;
  std::size_t limit_;
};
}  // namespace

std::size_t ConfigurationJson::MaxBytes() { return KLONDIKE_SDK_CONFIG_MAX_BYTES; }

bool ConfigurationJson::Read(std::string_view text, ConfigurationJson& out, std::string& error) {
  if (text.size() > MaxBytes()) {
    error = "configuration document of " + std::to_string(text.size()) + " bytes is larger than the limit of " +
            std::to_string(MaxBytes()) + " bytes; refused unread";
    return false;
  }
  // Measured on the raw text, so no tree is built for a refused document and the recursion in
  // BoundedWriter::Value stays shallow.
  if (engine::JsonNestingDepth(text) > kMaxDepth) {
    error = "json nesting deeper than " + std::to_string(kMaxDepth);
    return false;
  }
  try {
    json doc = json::parse(text.begin(), text.end());
    if (!doc.is_object()) {
      error = std::string("json top-level value is ") + doc.type_name() + ", not an object";
      return false;
    }
    out.Document = std::move(doc);
    return true;
  } catch (const json::exception& e) {
    // The reader quotes the bytes it stopped at, and those came from the server.
    error = LogExcerpt(e.what());
    return false;
  }
}

std::string ConfigurationJson::IndentedExcerpt(std::size_t maxBytes) const {
  std::string text;
  BoundedWriter writer(text, maxBytes);
  writer.Value(Document, 0);
  if (!writer.Full()) return LogSafe(text, LineBreaks::Keep);
  text.resize(maxBytes);
  // Cut back to a whole UTF-8 sequence.
  std::size_t last = text.size();
  while (last > 0 && (static_cast<unsigned char>(text[last - 1]) & 0xC0) == 0x80) --last;
  // `last - 1` is now the lead byte of the final character. If the text ends in E2 80, the lead E2
  // calls for 3 bytes but only 2 are there, so both are dropped.
  if (last > 0) {
    auto lead = static_cast<unsigned char>(text[last - 1]);
    std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    if (text.size() - (last - 1) < length) text.resize(last - 1);
  }
  return LogSafe(text, LineBreaks::Keep) + "\u2026\n(the first " + std::to_string(maxBytes) +
         " bytes of the indented document)";
}

}  // namespace velmor
