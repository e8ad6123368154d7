/*
 * Writes content assets to a binary cache and reads them back. The layout is the magic, a 16-bit
 * version, the list type name and a 32-bit count, then for each asset its type name, a field count
 * and named, tagged fields; numbers are little-endian and strings carry a 32-bit length. Reader
 * keeps its first error and returns empty values from then on, so a caller may check Failed()
 * after several reads. A damaged asset or bytes left after the last one discard the whole list.
 */
#include "sdk/content/ContentCacheFormat.h"

#include <cstdint>
#include <cstring>
#include <optional>

namespace velmor {
namespace {

// These values are stored in the cache, so existing ones must not change. kText and kBytes share
// one encoding: a presence byte, then a length and the bytes when it is 1.
enum Tag : std::uint8_t { kText = 1, kBytes = 2, kInt32 = 3, kInt64 = 4 };

// The smallest encodings, used to bound counts by the bytes left.
constexpr std::size_t kMinAssetBytes = 4 + ContentCacheFormat::AssetType.size() + 2;
// An empty name (its 4-byte length), a tag and the presence byte of an absent text.
constexpr std::size_t kMinFieldBytes = 4 + 1 + 1;

class Reader {
 public:
  explicit Reader(std::string_view bytes) : data_(bytes) {}

  std::size_t Left() const { return data_.size() - pos_; }
  bool Failed() const { return !error_.empty(); }
  const std::string& Error() const { return error_; }
  // Later failures are dropped, as they may only follow from the first. The position counts from
  // the end of the magic, where Read starts the Reader.
  void Fail(std::string why) {
    if (error_.empty()) error_ = std::move(why) + " at byte " + std::to_string(pos_);
  }

  template <class T>
  T Int() {
    if (Failed() || Left() < sizeof(T)) {
      Fail("file ends inside a number");
      return 0;
    }
    std::uint64_t v = 0;
    // Lowest byte first: the bytes 2C 01 read as a 16-bit number give 0x2C + 0x01 * 256 = 300.
    for (std::size_t i = 0; i < sizeof(T); ++i)
      v |= static_cast<std::uint64_t>(static_cast<std::uint8_t>(data_[pos_ + i])) << (8 * i);
    pos_ += sizeof(T);
    T out;
    using U = std::make_unsigned_t<T>;
    // The bit pattern is copied unchanged, so FF FF FF FF read as an int32 gives -1.
    U narrow = static_cast<U>(v);
    std::memcpy(&out, &narrow, sizeof out);
    return out;
  }

  // Returns a view into the input, not a copy, so it is valid only as long as those bytes are;
  // OptionalStr makes the copy.
  std::string_view Str() {
    auto length = Int<std::uint32_t>();
    if (Failed()) return {};
    if (length > Left()) {
      Fail("a length of " + std::to_string(length) + " runs past the end");
      return {};
    }
    std::string_view s = data_.substr(pos_, length);
    pos_ += length;
    return s;
  }

  std::optional<std::string> OptionalStr() {
    auto present = Int<std::uint8_t>();
    if (Failed()) return std::nullopt;
    if (present > 1) {
      Fail("bad presence flag");
      return std::nullopt;
    }
    if (present == 0) return std::nullopt;
    auto s = Str();
    if (Failed()) return std::nullopt;
    return std::string(s);
  }

  // Steps over a field whose name ReadAsset does not know. The tag alone tells how to read past
  // it, so extra fields are tolerated but an unknown tag is not.
  void Skip(std::uint8_t tag) {
    switch (tag) {
      case kText:
      case kBytes: OptionalStr(); break;
      case kInt32: Int<std::int32_t>(); break;
      case kInt64: Int<std::int64_t>(); break;
      default: Fail("unknown field tag " + std::to_string(tag));
    }
  }

 private:
  std::string_view data_;
  std::size_t pos_ = 0;
  std::string error_;
};

// Fields are matched by name, so their order is free; a missing one keeps its default and a
// repeated one overwrites the earlier value.
void ReadAsset(Reader& r, ContentAsset& a) {
  if (r.Str() != ContentCacheFormat::AssetType) {
    r.Fail("a record is not a ContentAsset");
    return;
  }
  auto fields = r.Int<std::uint16_t>();
  if (r.Failed()) return;
  // With 60 bytes left, at most 60 / 6 = 10 fields can follow, so a larger count is refused before
  // the loop.
  if (fields > r.Left() / kMinFieldBytes) {
    r.Fail("field count " + std::to_string(fields) + " exceeds the file");
    return;
  }
  for (std::uint16_t f = 0; f < fields && !r.Failed(); ++f) {
    std::string_view name = r.Str();
    auto tag = r.Int<std::uint8_t>();
    if (r.Failed()) return;
    auto expect = [&](std::uint8_t want) {
      if (tag == want) return true;
      r.Fail("field " + std::string(name.substr(0, 64)) + " has tag " + std::to_string(tag));
      return false;
    };
    if (name == "Id") {
      if (expect(kText)) a.Id = r.OptionalStr().value_or("");
    } else if (name == "Type") {
      if (expect(kInt32)) {
        auto t = r.Int<std::int32_t>();
        // An unknown number does not fail the read. A new ContentType of 4 would come back as
        // Unknown until this range is widened.
        a.Type = t >= 0 && t <= 3 ? static_cast<ContentType>(t) : ContentType::Unknown;
      }
    } else if (name == "FilePath") {
      if (expect(kText)) a.FilePath = r.OptionalStr().value_or("");
    } else if (name == "Bytes") {
      // Stays optional, so absent and empty bytes remain distinct, while the text fields turn
      // absent into empty.
      if (expect(kBytes)) a.Bytes = r.OptionalStr();
    } else if (name == "FileTimestamp") {
      if (expect(kInt64)) a.FileTimestamp = r.Int<std::int64_t>();
    } else if (name == "MetaTimestamp") {
      if (expect(kInt64)) a.MetaTimestamp = r.Int<std::int64_t>();
    } else if (name == "TargetUrl") {
      if (expect(kText)) a.TargetUrl = r.OptionalStr().value_or("");
    } else if (name == "ShowLimit") {
      if (expect(kInt32)) a.ShowLimit = r.Int<std::int32_t>();
    } else if (name == "ValidTo") {
      if (expect(kInt64)) a.ValidTo = r.Int<std::int64_t>();
    } else {
      r.Skip(tag);
    }
  }
}

class Writer {
 public:
  template <class T>
  void Int(T v) {
    using U = std::make_unsigned_t<T>;
    auto u = static_cast<std::uint64_t>(static_cast<U>(v));
    for (std::size_t i = 0; i < sizeof(T); ++i) out.push_back(static_cast<char>((u >> (8 * i)) & 0xff));
  }
  void Str(std::string_view s) {
    Int(static_cast<std::uint32_t>(s.size()));
    out.append(s);
  }
  void Field(std::string_view name, Tag tag) {
    Str(name);
    Int(static_cast<std::uint8_t>(tag));
  }
  void Text(std::string_view name, Tag tag, const std::optional<std::string>& s) {
    Field(name, tag);
    Int(static_cast<std::uint8_t>(s ? 1 : 0));
    if (s) Str(*s);
  }
  std::string out;
};

}  // namespace

ContentCacheFormat::ReadResult ContentCacheFormat::Read(std::string_view bytes) {
  ReadResult result;
  if (bytes.substr(0, Magic.size()) != Magic) {
    result.message = "not a content cache (bad magic)";
    return result;
  }
  Reader r(bytes.substr(Magic.size()));
  auto version = r.Int<std::uint16_t>();
  // If the version could not be read, the Reader has already failed, Str() returns nothing and the
  // check below reports it.
  if (!r.Failed() && version != Version) {
    result.message = "unsupported cache version " + std::to_string(version);
    return result;
  }
  std::string_view root = r.Str();
  if (r.Failed()) {
    result.message = r.Error();
    return result;
  }
  if (root != ListType) {
    result.status = Status::ForeignRoot;
    result.message = std::string(root.substr(0, 64));
    return result;
  }
  auto count = r.Int<std::uint32_t>();
  // Bounded by the smallest possible asset, so a corrupt count is refused before any asset is
  // added.
  if (!r.Failed() && count > r.Left() / kMinAssetBytes) r.Fail("asset count " + std::to_string(count) + " exceeds the file");
  for (std::uint32_t i = 0; i < count && !r.Failed(); ++i) ReadAsset(r, result.assets.emplace_back());
  if (!r.Failed() && r.Left() != 0) r.Fail(std::to_string(r.Left()) + " bytes after the last asset");
  if (r.Failed()) {
    result.assets.clear();
    result.message = r.Error();
    return result;
  }
  result.status = Status::Ok;
  return result;
}

std::string ContentCacheFormat::Write(const std::vector<ContentAsset>& assets) {
  Writer w;
  // Only an estimate to avoid regrowing the buffer; being off does not change the output.
  std::size_t total = 64;
  for (const auto& a : assets) total += 200 + a.Id.size() + a.FilePath.size() + a.TargetUrl.size() + (a.Bytes ? a.Bytes->size() : 0);
  w.out.reserve(total);
  w.out.append(Magic);
  w.Int(Version);
  w.Str(ListType);
  w.Int(static_cast<std::uint32_t>(assets.size()));
  for (const auto& a : assets) {
    w.Str(AssetType);
    // Must equal the number of fields written below. If it were too low, the reader would take the
    // next field's name for the start of a record and fail.
    w.Int(static_cast<std::uint16_t>(9));
    w.Text("Id", kText, a.Id);
    w.Field("Type", kInt32);
    w.Int(static_cast<std::int32_t>(a.Type));
    w.Text("FilePath", kText, a.FilePath);
    w.Text("Bytes", kBytes, a.Bytes);
    w.Field("FileTimestamp", kInt64);
    w.Int(a.FileTimestamp);
    w.Field("MetaTimestamp", kInt64);
    w.Int(a.MetaTimestamp);
    w.Text("TargetUrl", kText, a.TargetUrl);
    w.Field("ShowLimit", kInt32);
    w.Int(a.ShowLimit);
    w.Field("ValidTo", kInt64);
    w.Int(a.ValidTo);
  }
  // A member is not moved implicitly on return; without std::move the whole cache would be copied.
  return std::move(w.out);
}

}  // namespace velmor
