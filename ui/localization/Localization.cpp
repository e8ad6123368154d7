/*
 * Steps through the supported languages and keeps labels in the current one. A picker arrow moves
 * the index and sets the language on the translation service; labels and picker learn of the
 * change from their own subscriptions to that service, so a change made elsewhere reaches them
 * too. The components find the service through the Localization singleton and write through a
 * setter or the Text on their own object.
 */
#include "ui/localization/Localization.h"

#include "engine/core/Log.h"
#include "engine/ui/Text.h"

namespace ui {
namespace {
// Without an explicit setter a label drives the Text widget on its own object.
void Show(const TextSetter& target, engine::Component& self, const std::string& text) {
  // With neither a setter nor a Text on the object, the string is dropped without a log.
  if (target) {
    target(text);
  } else if (auto* label = self.gameObject().GetComponent<engine::Text>()) {
    label->SetText(text);
  }
}
}  // namespace

std::vector<Localization::SupportedLanguage> Localization::DefaultLanguages() {
  const char* names[][2] = {{"English", "en"}, {"French", "fr"},   {"German", "de"},   {"Spanish", "es"},
                            {"Italian", "it"}, {"Portuguese", "pt"}, {"Russian", "ru"}, {"Turkish", "tr"},
                            {"Japanese", "ja"}, {"Chinese", "zh"},  {"Korean", "ko"}};
  std::vector<SupportedLanguage> out;
  for (auto& n : names) out.push_back({n[0], "LanguageName", std::string("flags/") + n[1]});
  return out;
}

Localization::Localization() : _supportedLanguages(DefaultLanguages()) {}

void Localization::SetSupportedLanguages(std::vector<SupportedLanguage> languages) {
  _supportedLanguages = std::move(languages);
  // The old index could lie past the end of the new list. The service's language is left alone,
  // and the next GetCurrent finds its place in the new list.
  _languageIndex = 0;
}

// A service already held in _service wins over the one registered in the world. The empty one made
// here is held too, so the warning is logged once and later calls return the same object.
engine::LocalizationService& Localization::Service() {
  if (_service) return *_service;
  if (auto* registered = world().Resolve<engine::LocalizationService>()) return *registered;
  engine::Log::Warn("Localization: no translation service registered; texts show their keys");
  _service = std::make_shared<engine::LocalizationService>();
  return *_service;
}

// Finds the service's language by a linear search and stores the index it found, which SetNext and
// SetPrevious step from. The returned reference points into the list, so it must not be kept
// across SetSupportedLanguages.
const Localization::SupportedLanguage& Localization::GetCurrent() {
  static const SupportedLanguage kEnglish{engine::LocalizationService::kDefaultLanguage, "LanguageName",
                                          "flags/en"};
  if (_supportedLanguages.empty()) {
    engine::Log::Warn("Localization: no supported languages");
    _languageIndex = 0;
    return kEnglish;
  }
  const std::string& current = Service().CurrentLanguage();
  for (std::size_t i = 0; i < _supportedLanguages.size(); ++i) {
    if (_supportedLanguages[i].Language == current) {
      _languageIndex = static_cast<int>(i);
      return _supportedLanguages[i];
    }
  }
  // The picker asks again at each redraw, so the same unknown name is logged once and not each
  // time.
  if (_lastUnknown != current) {
    _lastUnknown = current;
    engine::Log::Warn("Localization: current language \"" + current +
                      "\" is not a supported one; showing the first");
  }
  _languageIndex = 0;
  return _supportedLanguages[0];
}

void Localization::SetNext() {
  if (_supportedLanguages.empty()) return;
  int n = static_cast<int>(_supportedLanguages.size());
  // Wraps past the end: with 11 languages and index 10 this gives (10 + 1 + 11) % 11 = 0.
  _languageIndex = ((_languageIndex % n) + 1 + n) % n;
  UpdateLanguage(_supportedLanguages[static_cast<std::size_t>(_languageIndex)]);
}

void Localization::SetPrevious() {
  if (_supportedLanguages.empty()) return;
  int n = static_cast<int>(_supportedLanguages.size());
  // Adding n keeps the left side of % from going negative, which in C++ would give a negative
  // index: from 0 of 11, (0 - 1 + 11) % 11 = 10.
  _languageIndex = ((_languageIndex % n) - 1 + n) % n;
  UpdateLanguage(_supportedLanguages[static_cast<std::size_t>(_languageIndex)]);
}

// Changes the service only. For an entry passed in from outside, _languageIndex stays as it was
// until the next GetCurrent.
void Localization::UpdateLanguage(const SupportedLanguage& language) {
  Service().SetCurrentLanguage(language.Language);
}

std::string Localization::Translate(std::string_view key, std::optional<std::string_view> fallback) {
  return Instance().Service().Translate(key, fallback);
}

std::string Localization::TranslateFormat(std::string_view key, const std::vector<std::string>& args) {
  return Instance().Service().TranslateFormat(key, args);
}

// ---- LocalizedText

LocalizedText::LocalizedText(std::string key, TextSetter target) : _key(std::move(key)), _target(std::move(target)) {}

void LocalizedText::SetKey(std::string key) {
  _key = std::move(key);
  // A label that is not active only stores the key; OnEnable draws it later.
  if (IsActiveAndEnabled()) Refresh();
}

void LocalizedText::SetArgs(std::vector<std::string> args) {
  _args = std::move(args);
  if (IsActiveAndEnabled()) Refresh();
}

// An empty key leaves the label's present text in place. Arguments are filled in after the lookup,
// so "{0}" in whatever text came back is replaced, while without arguments the placeholders stay
// as written.
void LocalizedText::Refresh() {
  if (_key.empty()) return;
  auto& service = Localization::Instance().Service();
  std::string text = service.Translate(_key, _fallback ? std::optional<std::string_view>(*_fallback) : std::nullopt);
  if (!_args.empty()) text = engine::LocalizationService::FormatPositional(text, _args);
  _shown = std::move(text);
  Show(_target, *this, _shown);
}

std::unique_ptr<engine::Component> LocalizedText::Clone() const {
  // The copy drives its own object's label, not the one the setter may point at.
  auto c = std::make_unique<LocalizedText>(_key);
  // The subscription is left out as well, because its callback holds the original's this. The
  // clone makes its own in Awake or OnEnable.
  c->_args = _args;
  c->_fallback = _fallback;
  return c;
}

// Called from both Awake and OnEnable; the Active test keeps a label from listening twice.
void LocalizedText::Subscribe() {
  if (_subscription.Active()) return;
  _subscription = Localization::Instance().Service().Subscribe([this](const std::string&) {
    // A disabled label skips the change and catches up in OnEnable.
    if (IsActiveAndEnabled()) Refresh();
  });
}

void LocalizedText::Awake() { Subscribe(); }

void LocalizedText::OnEnable() {
  Subscribe();
  Refresh();
}

// The callback captures this, so it has to be gone before the component is.
void LocalizedText::OnDestroy() { _subscription.Reset(); }

// ---- LanguageChoose

LanguageChoose::LanguageChoose(SpriteSetter languageImage, TextSetter languageName)
    : _languageImage(std::move(languageImage)), _languageName(std::move(languageName)) {}

void LanguageChoose::Awake() {
  _subscription = Localization::Instance().Service().Subscribe([this](const std::string&) { UpdateView(); });
}

void LanguageChoose::OnEnable() { UpdateView(); }

void LanguageChoose::OnDestroy() { _subscription.Reset(); }

void LanguageChoose::UpdateView() {
  auto& loc = Localization::Instance();
  const auto& current = loc.GetCurrent();
  if (_languageImage) _languageImage(current.Sprite);
  Show(_languageName, *this, loc.Service().Token(current.NameLocalizedToken, current.Language));
}

void LanguageChoose::OnPreviousLanguageClick() { Localization::Instance().SetPrevious(); }

void LanguageChoose::OnNextLanguageClick() { Localization::Instance().SetNext(); }

// ---- ComplexLocalizedText

ComplexLocalizedText::ComplexLocalizedText(std::vector<std::string> phases, std::vector<bool> isKey, TextSetter text)
    : _phases(std::move(phases)), _isKey(std::move(isKey)), _text(std::move(text)) {}

// Plain phases are added as they stand, and a key without a translation adds nothing. With three
// phases and two flags the third phase counts as plain text.
std::string ComplexLocalizedText::Build() const {
  if (_isKey.size() != _phases.size())
    engine::Log::Warn("ComplexLocalizedText: " + std::to_string(_phases.size()) + " phases but " +
                      std::to_string(_isKey.size()) + " key flags; unflagged phases are plain");
  auto& service = Localization::Instance().Service();
  std::string out;
  for (std::size_t i = 0; i < _phases.size(); ++i) {
    bool isKey = i < _isKey.size() && _isKey[i];
    if (!isKey) {
      out += _phases[i];
    } else if (auto t = service.TryTranslate(_phases[i])) {
      out += *t;
    }
  }
  return out;
}

void ComplexLocalizedText::OnEnable() {
  _shown = Build();
  Show(_text, *this, _shown);
}

std::unique_ptr<engine::Component> ComplexLocalizedText::Clone() const {
  // The setter is left out, as in LocalizedText, so the copy writes to the Text on its own object.
  return std::make_unique<ComplexLocalizedText>(_phases, _isKey);
}

}  // namespace ui
