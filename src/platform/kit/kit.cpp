#include "platform/kit/kit.h"

namespace kit {
void RegisterKitComponents() {}
}  // namespace kit
