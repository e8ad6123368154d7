/*
 * Hands out the dialog platform and carries button presses back to the game. The platform and the
 * press event live in one component of the current world, made on first use. A press arrives as
 * text, is parsed, goes to the listeners and then empties the listener list.
 */
#include "services/device/Messages.h"

#include <charconv>

#include "engine/core/Assert.h"
#include "engine/core/Log.h"

namespace services {

void MessagesPlatformNull::ShowDialog(const std::string&, const std::string&, const std::string&, const std::string&) {
  engine::Log::Error(kNotSupported);
}
void MessagesPlatformNull::ShowMessage(const std::string&, const std::string&, const std::string&) {
  engine::Log::Error(kNotSupported);
}
void MessagesPlatformNull::HideAllPopUps() { engine::Log::Error(kNotSupported); }

NativeMessagesEvents& Messages::Events() {
  if (NativeMessagesEvents* e = NativeMessagesEvents::Existing()) return *e;
  engine::GameObject* obj = engine::World::Current()->CreateObject(NativeMessagesEvents::kObjectName);
  return obj->AddComponent<NativeMessagesEvents>();
}

IMessagesPlatform& Messages::Instance() {
  if (!engine::World::Current()) {
    KL_ASSERT(false, "native dialogs need a world");
    // Callers get a usable reference even where the assertion does not stop the program.
    static MessagesPlatformNull none;
    return none;
  }
  NativeMessagesEvents& events = Events();
  if (!events.platform_) events.platform_ = MessagesPlatformFactory::Create();
  return *events.platform_;
}

engine::Event<int>& NativeMessagesEvents::OnDialogPopUpButtonPressed() {
  // Called for its side effect: it creates the component, so Existing finds one whenever there is
  // a world.
  Messages::Instance();
  if (NativeMessagesEvents* self = Existing()) return self->buttonPressed_;
  static engine::Event<int> nowhere;  // no world: nothing will ever press
  return nowhere;
}

void NativeMessagesEvents::OnDialogPopUpCallBack(const std::string& buttonIndex) {
  engine::Log::Info("BUTTON PRESSED: " + buttonIndex);
  NativeMessagesEvents* self = Existing();
  if (!self || self->buttonPressed_.Empty()) return;
  int index = 0;
  const char* end = buttonIndex.data() + buttonIndex.size();
  auto [ptr, ec] = std::from_chars(buttonIndex.data(), end, index);
  // The whole text must be a number: "2" gives 2, while "" and "2a" are dropped and the listeners
  // stay for the next press.
  if (buttonIndex.empty() || ec != std::errc() || ptr != end) return;
  self->buttonPressed_.Invoke(index);
  self->buttonPressed_.Clear();
}

}  // namespace services
