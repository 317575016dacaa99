#include <utility>

#include "kostrel/kostrel.h"

namespace kostrel {

error::error(std::string code, const std::string& message)
    : std::runtime_error(message), code_(std::move(code)) {}

epoch_error::epoch_error(std::string code, const std::string& message, double epoch, std::size_t index,
                         epoch_fault fault)
    : error(std::move(code), message), epoch_(epoch), index_(index), fault_(fault) {}

}  // namespace kostrel
