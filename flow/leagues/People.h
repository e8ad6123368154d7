#pragma once
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/store/SettingsStore.h"

namespace flow {

// A country a person can come from.
struct Country {
  std::string Key;     // ISO code ("CZ"); its name is the text key NameKey()
  std::string Sprite;  // resource path of its flag
  std::string NameKey() const { return "country." + Key; }
};

// A leaderboard person: generated, or the player ("You").
struct Person {
  static constexpr const char* kYouName = "You";
  std::string Name;
  int CountryIndex = -1;   // into PeopleManager's countries; -1 for none
  std::string CountryKey;  // that country's Key, kept for logs
  bool IsYou() const { return Name == kYouName; }
};

// What generated people are made of (design data).
struct PeopleDesign {
  std::vector<Country> countries;  // identity screen order
  std::vector<std::string> names;
  std::vector<std::string> postfixes;
};

// The generated people and the player's own person, whose country is the stored choice.
class PeopleManager {
 public:
  static constexpr const char* kCountryIndexKey = "country_index";

  // Without a store the choice lives for this run; without a random source a seeded one
  // of its own is used. An empty design is replaced by the built-in one.
  PeopleManager(PeopleDesign design, engine::ISettingsStore* store, engine::IRandom* random = nullptr);

  void SetRandom(engine::IRandom* random) { random_ = random; }

  // A random name part followed by a random postfix, and a random country; anew each call.
  Person GetRandom();
  const Person& GetYourPerson() const { return _yourPerson; }
  // Stores the choice; an index outside the list is logged and changes nothing.
  void SetYourId(int index);
  // The stored choice, or -1 when none was made (or it lies outside the list); sets the
  // player's country to it, or to the last country when there is none.
  int GetYourId();

  const Country* GetCountry(int index) const;
  int CountriesCount() const { return static_cast<int>(_countries.size()); }
  const std::vector<Country>& Countries() const { return _countries; }
  const std::vector<std::string>& Names() const { return _names; }
  const std::vector<std::string>& NamePostfixes() const { return _namesPostFix; }

 private:
  engine::IRandom& Random();
  void AssignYourCountry(int index);

  Person _yourPerson;
  std::vector<Country> _countries;
  std::vector<std::string> _names;
  std::vector<std::string> _namesPostFix;
  engine::ISettingsStore* store_ = nullptr;
  engine::MemorySettingsStore ownStore_;
  engine::IRandom* random_ = nullptr;
  engine::SeededRandom ownRandom_;
};

}  // namespace flow
