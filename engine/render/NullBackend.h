#pragma once
#include "engine/render/DrawList2D.h"
#include "engine/render/RenderBackend.h"

namespace engine {

// The backend without GL: frames cost nothing, textures keep their ids only.
class NullBackend : public RenderBackend {
public:
    bool IsNull() const override { return true; }
    void DrawFrame(int, int) override {}
    bool ReadPixels(int, int, std::vector<uint8_t>&) override { return false; }
    TextureRegistry& Textures() override;
    const RenderStats& stats() const override { return stats_; }

private:
    RenderStats stats_;
};

}  // namespace engine
