/*
 * Turns the JSON object into a Configuration, section by section. The small readers share one
 * `error` string, which they fill when a field has the wrong type, cannot be converted or is
 * required but missing. Parse decides what a failure costs: a bad application key, timestamp or
 * network ends it with false, while bad content or metadata is logged and the rest goes on.
 * `error` must be empty before each read, because a leftover message makes the next field fail;
 * hence the clear() after each tolerated failure.
 */
#include "sdk/configuration/ConfigurationParser.h"

#include "sdk/core/Logger.h"
#include "sdk/core/Numbers.h"

namespace velmor {

namespace {
using nlohmann::json;

// A field's text: absent when the key is missing; `error` set when it is not a string.
const std::string* Text(const json& object, const char* key, std::string& error) {
  // Null means either a missing key or a wrong type; callers tell them apart by whether `error` is
  // set.
  auto it = object.find(key);
  if (it == object.end()) return nullptr;
  if (!it->is_string()) {
    error = std::string("\"") + key + "\" is " + it->type_name() + ", not a string";
    return nullptr;
  }
  return it->get_ptr<const std::string*>();
}

// Reads a number held as text; `parse` converts it and explains a refusal in `why`. A missing
// optional field leaves `out` as it was, so the struct's default stands.
template <class T, class F>
bool Number(const json& object, const char* key, bool required, T& out, F parse, std::string& error) {
  const std::string* text = Text(object, key, error);
  if (!error.empty()) return false;
  if (!text) {
    if (required) error = std::string("\"") + key + "\" is missing";
    return !required;
  }
  std::string why;
  auto value = parse(*text, &why);
  if (!value) {
    error = std::string("\"") + key + "\": " + why;
    return false;
  }
  out = *value;
  return true;
}

// Unlike in Number, a missing key overwrites `out`, with an empty string.
bool String(const json& object, const char* key, std::string& out, std::string& error) {
  const std::string* text = Text(object, key, error);
  if (!error.empty()) return false;
  out = text ? *text : std::string();
  return true;
}

// The array under `key`: empty when missing; `error` set when it is another type.
const json* Array(const json& doc, const char* key, std::string& error) {
  auto it = doc.find(key);
  if (it == doc.end()) return nullptr;
  if (!it->is_array()) {
    error = std::string("\"") + key + "\" is " + it->type_name() + ", not an array";
    return nullptr;
  }
  return &*it;
}

// The match is exact and case-sensitive: "gif" is recognised, while "GIF" gives Unknown without an
// error.
ContentType TypeFromText(const std::string& text) {
  if (text == "image") return ContentType::Image;
  if (text == "gif") return ContentType::Gif;
  if (text == "video") return ContentType::Video;
  return ContentType::Unknown;
}

// The chain stops at the first bad field, so `error` names that one. The ids and the weight are
// required; the two names may be missing.
bool ParseNetwork(const json& entry, AdsNetworkInfo& n, std::string& error) {
  if (!entry.is_object()) {
    error = std::string("network entry is ") + entry.type_name() + ", not an object";
    return false;
  }
  return Number(entry, "network_id", true, n.Id, ParseInt32, error) &&
         Number(entry, "type_id", true, n.TypeId, ParseInt32, error) &&
         Number(entry, "weight", true, n.Weight, ParseDouble, error) &&
         String(entry, "network_iid", n.NetworkName, error) && String(entry, "type_iid", n.TypeName, error);
}

// Fills `c` field by field so that a failure keeps what came before it.
bool ParseContent(const json& entry, ContentEntry& c, std::string& error) {
  if (!entry.is_object()) {
    error = std::string("content entry is ") + entry.type_name() + ", not an object";
    return false;
  }
  std::string type;
  if (!String(entry, "name", c.Name, error) || !String(entry, "type", type, error)) return false;
  c.Type = TypeFromText(type);
  // The order decides what survives a failure: a bad "limit" keeps the fields up to "validto" and
  // leaves both timestamps at 0.
  return String(entry, "file", c.FilePath, error) && String(entry, "url", c.Url, error) &&
         Number(entry, "validto", false, c.ValidTo, ParseInt64, error) &&
         Number(entry, "limit", false, c.Limit, ParseInt32, error) &&
         Number(entry, "metats", false, c.MetaTimestamp, ParseInt64, error) &&
         Number(entry, "filets", false, c.FileTimestamp, ParseInt64, error);
}
}  // namespace

bool ConfigurationParser::Parse(const ConfigurationJson& json, Configuration& configuration) {
  configuration = Configuration{};
  // The parameter hides the alias `json`, so the type is written in full in this function.
  const nlohmann::json& doc = json.Document;
  if (!doc.is_object()) {
    Logger::Error("timestamps parser error: document is not an object");
    return false;
  }
  std::string error;
  if (!String(doc, "app_id", configuration.ApplicationKey, error)) {
    Logger::Error("timestamps parser error: " + error);
    return false;
  }

  if (!Number(doc, "config_ts", true, configuration.ConfigurationTimestamp, ParseInt64, error) ||
      !Number(doc, "adn_ts", true, configuration.AdsNetworksTimestamp, ParseInt64, error) ||
      !Number(doc, "cdn_ts", true, configuration.ContentTimestamp, ParseInt64, error) ||
      !Number(doc, "meta_ts", true, configuration.MetadataTimestamp, ParseInt64, error)) {
    Logger::Error("timestamps parser error: " + error);
    return false;
  }

  const nlohmann::json* networks = Array(doc, "networks", error);
  if (!error.empty()) {
    Logger::Error("ads network parser error: " + error);
    return false;
  }
  if (networks) {
    // Entries are parsed in place, so the list is complete only when Parse returns true: if the
    // third of five fails, the last two are still defaults.
    configuration.AdsNetworks.resize(networks->size());
    for (std::size_t i = 0; i < networks->size(); ++i) {
      if (!ParseNetwork((*networks)[i], configuration.AdsNetworks[i], error)) {
        Logger::Error("ads network parser error: " + error);
        return false;
      }
    }
  }

  const nlohmann::json* content = Array(doc, "content", error);
  if (!error.empty()) {
    // A malformed content list costs only the promotions, as a bad entry does.
    Logger::Error("content parse error: " + error);
    error.clear();
  } else if (content) {
    // A failed entry keeps its slot: three elements with a broken second one still give three
    // entries, the second partly or wholly default.
    configuration.Content.emplace(content->size());
    for (std::size_t i = 0; i < content->size(); ++i) {
      if (!ParseContent((*content)[i], (*configuration.Content)[i], error)) {
        Logger::Error("content parse error: " + error);
        error.clear();
      }
    }
  }

  const nlohmann::json* meta = Array(doc, "meta", error);
  if (!error.empty()) {
    Logger::Error("metadata parse error: " + error);
    error.clear();
  } else if (meta) {
    configuration.Metadata.reserve(meta->size());
    for (const auto& entry : *meta) {
      std::string key, value;
      if (!entry.is_object()) {
        error = std::string("metadata entry is ") + entry.type_name() + ", not an object";
      } else {
        // The result of && is not used; success is judged by `error` below. A missing key or value
        // is accepted as an empty string.
        String(entry, "key", key, error) && String(entry, "value", value, error);
      }
      if (!error.empty()) {
        Logger::Error("metadata parse error: " + error);
        error.clear();
        // A bad metadata entry is dropped whole, unlike a content entry, so the list can be
        // shorter than the array.
        continue;
      }
      configuration.Metadata.emplace_back(std::move(key), std::move(value));
    }
  }
  return true;
}

}  // namespace velmor
