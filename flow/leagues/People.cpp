/*
 * Makes random people from lists of names, postfixes and countries, and keeps the player's own
 * person in line with the country choice in the store. The constructor does not read the store, so
 * a stored choice shows only after GetYourId.
 */
#include "flow/leagues/People.h"

#include "engine/core/Log.h"
#include "flow/leagues/LeagueDesign.h"

namespace flow {

PeopleManager::PeopleManager(PeopleDesign design, engine::ISettingsStore* store, engine::IRandom* random)
    : store_(store ? store : &ownStore_), random_(random) {
  // One empty list replaces the whole design, since GetRandom and AssignYourCountry index into the
  // lists without checking.
  if (design.countries.empty() || design.names.empty() || design.postfixes.empty()) design = BuiltInPeopleDesign();
  _countries = std::move(design.countries);
  _names = std::move(design.names);
  _namesPostFix = std::move(design.postfixes);
  _yourPerson.Name = Person::kYouName;
  AssignYourCountry(-1);
}

engine::IRandom& PeopleManager::Random() { return random_ ? *random_ : ownRandom_; }

Person PeopleManager::GetRandom() {
  engine::IRandom& r = Random();
  Person p;
  // Range excludes its upper bound, so the size is a valid limit. The order of the three draws
  // decides which people a seeded source gives.
  p.Name = _names[static_cast<std::size_t>(r.Range(0, static_cast<int>(_names.size())))];
  p.Name += _namesPostFix[static_cast<std::size_t>(r.Range(0, static_cast<int>(_namesPostFix.size())))];
  p.CountryIndex = r.Range(0, CountriesCount());
  p.CountryKey = _countries[static_cast<std::size_t>(p.CountryIndex)].Key;
  return p;
}

const Country* PeopleManager::GetCountry(int index) const {
  if (index < 0 || index >= CountriesCount()) return nullptr;
  return &_countries[static_cast<std::size_t>(index)];
}

// -1 (no choice yet) shows the last country of the list.
void PeopleManager::AssignYourCountry(int index) {
  const int shown = GetCountry(index) ? index : CountriesCount() - 1;
  _yourPerson.CountryIndex = shown;
  _yourPerson.CountryKey = _countries[static_cast<std::size_t>(shown)].Key;
}

void PeopleManager::SetYourId(int index) {
  if (!GetCountry(index)) {
    engine::Log::Warn("PeopleManager: country " + std::to_string(index) + " is not one of the " +
                      std::to_string(CountriesCount()) + " countries; the choice stays");
    return;
  }
  // Updates the person as well as the store, so GetYourPerson shows the choice at once.
  AssignYourCountry(index);
  store_->SetInt(kCountryIndexKey, index);
}

int PeopleManager::GetYourId() {
  int s = store_->GetInt(kCountryIndexKey, -1);
  if (s != -1 && !GetCountry(s)) {
    engine::Log::Warn("PeopleManager: stored country " + std::to_string(s) + " is not one of the " +
                      std::to_string(CountriesCount()) + " countries; read as no choice");
    // Only the value read is corrected; the store keeps the old index, so the warning returns on
    // each call until SetYourId stores a valid one.
    s = -1;
  }
  AssignYourCountry(s);
  return s;
}

}  // namespace flow
