#pragma once
#include <memory>
#include <string>

#include "engine/core/Event.h"
#include "engine/scene/World.h"

namespace services {

// Native dialogs of the platform.
class IMessagesPlatform {
 public:
  virtual ~IMessagesPlatform() = default;
  virtual void ShowDialog(const std::string& title, const std::string& message, const std::string& yes,
                          const std::string& no) = 0;
  virtual void ShowMessage(const std::string& title, const std::string& message, const std::string& ok) = 0;
  virtual void HideAllPopUps() = 0;
};

// This build has no native dialogs: every call says so and shows nothing.
class MessagesPlatformNull final : public IMessagesPlatform {
 public:
  static constexpr const char* kNotSupported = "Native Messages not supported on this platform!";
  void ShowDialog(const std::string&, const std::string&, const std::string&, const std::string&) override;
  void ShowMessage(const std::string&, const std::string&, const std::string&) override;
  void HideAllPopUps() override;
};

struct MessagesPlatformFactory {
  static std::unique_ptr<IMessagesPlatform> Create() { return std::make_unique<MessagesPlatformNull>(); }
};

// Receives the native dialog layer's button presses ("NativeMessages" object). The press
// event belongs to the current world's instance, so nothing outlives a world.
class NativeMessagesEvents : public engine::MonoSingleton<NativeMessagesEvents> {
 public:
  static constexpr const char* kTypeName = "NativeMessagesEvents";
  static constexpr const char* kObjectName = "NativeMessages";

  // The pressed button's index; a listener hears one press only.
  static engine::Event<int>& OnDialogPopUpButtonPressed();
  // From the dialog layer, the index as text.
  static void OnDialogPopUpCallBack(const std::string& buttonIndex);

 private:
  friend class Messages;
  engine::Event<int> buttonPressed_;
  std::unique_ptr<IMessagesPlatform> platform_;
};

class Messages {
 public:
  // Made on first use in the current world, with its "NativeMessages" object.
  static IMessagesPlatform& Instance();

 private:
  static NativeMessagesEvents& Events();
};

}  // namespace services
