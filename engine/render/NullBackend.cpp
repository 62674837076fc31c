#include "engine/render/NullBackend.h"

namespace engine {

// The registry's built-in fallback is the null one: it answers when no GL registry is current.
TextureRegistry& NullBackend::Textures() { return TextureRegistry::Current(); }

}  // namespace engine
