/*
 * Puts the SDK's prefix in front of a message and passes it to the engine's log, unless the switch
 * for that kind of line is off, in which case no string is built.
 */
#include "sdk/core/Logger.h"

#include <string>

#include "engine/core/Log.h"
#include "sdk/core/VelmorSettings.h"

namespace velmor {

void Logger::Info(std::string_view message) {
  if (!EnableInfos) return;
  engine::Log::Info(std::string(VelmorSettings::LoggerPrefix) + std::string(message));
}

void Logger::Warning(std::string_view message) {
  if (!EnableErrors) return;
  engine::Log::Warn(std::string(VelmorSettings::LoggerPrefix) + std::string(message));
}

void Logger::Error(std::string_view message) {
  if (!EnableErrors) return;
  engine::Log::Error(std::string(VelmorSettings::LoggerPrefix) + std::string(message));
}

}  // namespace velmor
