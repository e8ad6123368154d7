#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/l10n/LocalizationService.h"
#include "engine/scene/World.h"

namespace ui {

// Sets a label's text; lets the localization pieces drive any label widget.
using TextSetter = std::function<void(const std::string&)>;
// Shows a picture by resource path (the language flags).
using SpriteSetter = std::function<void(const std::string&)>;

// The choosable languages and the stepping through them. The translations themselves
// live in the engine's LocalizationService: the one registered in the world, else the
// one given with SetService, else a private empty one.
class Localization : public engine::MonoSingleton<Localization> {
 public:
  static constexpr const char* kTypeName = "Localization";

  struct SupportedLanguage {
    std::string Language;            // the service's language name, e.g. "French"
    std::string NameLocalizedToken;  // token holding the language's own name
    std::string Sprite;              // flag picture path
  };

  // The shipped languages, in picker order.
  static std::vector<SupportedLanguage> DefaultLanguages();

  Localization();

  const std::vector<SupportedLanguage>& SupportedLanguages() const { return _supportedLanguages; }
  void SetSupportedLanguages(std::vector<SupportedLanguage> languages);

  // The entry of the service's current language (its index is remembered). A language
  // missing from the list yields the first entry, so a stale saved choice cannot crash
  // the picker.
  const SupportedLanguage& GetCurrent();
  void SetNext();
  void SetPrevious();
  void UpdateLanguage(const SupportedLanguage& language);
  int LanguageIndex() const { return _languageIndex; }

  engine::LocalizationService& Service();
  void SetService(std::shared_ptr<engine::LocalizationService> service) { _service = std::move(service); }

  // Shorthands over the current world's instance.
  static std::string Translate(std::string_view key, std::optional<std::string_view> fallback = std::nullopt);
  static std::string TranslateFormat(std::string_view key, const std::vector<std::string>& args);

 private:
  std::vector<SupportedLanguage> _supportedLanguages;
  int _languageIndex = 0;
  std::shared_ptr<engine::LocalizationService> _service;
  std::string _lastUnknown;
};

// Keeps a label in the current language: set on enable and on every language change;
// the listener goes with the component. Without a setter it drives the engine::Text on
// its own object.
class LocalizedText : public engine::Component {
 public:
  LocalizedText() = default;
  explicit LocalizedText(std::string key, TextSetter target = nullptr);

  void SetKey(std::string key);
  const std::string& Key() const { return _key; }
  // Values for "{0}", "{1}" … in the text.
  void SetArgs(std::vector<std::string> args);
  void SetFallback(std::optional<std::string> fallback) { _fallback = std::move(fallback); }
  void SetTarget(TextSetter target) { _target = std::move(target); }
  void Refresh();
  const std::string& CurrentText() const { return _shown; }
  std::unique_ptr<engine::Component> Clone() const override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;

 private:
  void Subscribe();

  std::string _key;
  std::vector<std::string> _args;
  std::optional<std::string> _fallback;
  TextSetter _target;
  std::string _shown;
  engine::LocalizationService::Subscription _subscription;
};

// The language picker of the options: flag, own-language name (the object's Text when no
// name setter is given), two arrows.
class LanguageChoose : public engine::Component {
 public:
  LanguageChoose() = default;
  LanguageChoose(SpriteSetter languageImage, TextSetter languageName);

  void OnPreviousLanguageClick();
  void OnNextLanguageClick();
  void UpdateView();

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;

 private:
  SpriteSetter _languageImage;
  TextSetter _languageName;
  engine::LocalizationService::Subscription _subscription;
};

// A label built from pieces, some plain and some translation keys; built each time it
// becomes visible and left alone while it stays visible.
class ComplexLocalizedText : public engine::Component {
 public:
  ComplexLocalizedText() = default;
  ComplexLocalizedText(std::vector<std::string> phases, std::vector<bool> isKey, TextSetter text = nullptr);

  void SetText(TextSetter text) { _text = std::move(text); }
  std::string Build() const;
  const std::string& CurrentText() const { return _shown; }
  std::unique_ptr<engine::Component> Clone() const override;

 protected:
  void OnEnable() override;

 private:
  std::vector<std::string> _phases;
  std::vector<bool> _isKey;
  TextSetter _text;
  std::string _shown;
};

}  // namespace ui
