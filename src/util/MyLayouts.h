#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "host/HostServices.h"

// Layouts (text-table texts) by set name, layout name and kind: first from the host's layout store, then from
// the store built into the component.
namespace velmoric::MyLayouts {

// An error raised by the host's store reaches the caller.
std::string GetLayout(const std::string& setName, const std::string& layoutName, int32_t kind, int32_t unused,
                      const std::shared_ptr<host::IUserContext>& us);
std::string GetBuiltInLayout(const std::string& setName, const std::string& layoutName, int32_t kind,
                             int32_t unused);

}  // namespace velmoric::MyLayouts
