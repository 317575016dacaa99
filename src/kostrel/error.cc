/*
 * Keeps an error's code beside the message that std::runtime_error holds.
 */
#include <utility>

#include "kostrel/kostrel.h"

namespace kostrel {

error::error(std::string code, const std::string& message)
    : std::runtime_error(message), code_(std::move(code)) {}

}  // namespace kostrel
