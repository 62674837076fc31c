#pragma once
// Meshes on the GPU, uploaded once per shape and parameters, with the same vertices kept on the
// CPU for the merged batches and the shadow map's merged casters.
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/render/MeshBuilder.h"

namespace engine {

class MeshRenderer;

struct GpuMesh {
    unsigned vao = 0, vbo = 0, ibo = 0;
    int count = 0;  // indices
    // Uploads positions (attribute 0), and normals and uvs (1, 2) unless positionsOnly.
    static GpuMesh Upload(const MeshData& d, bool positionsOnly);
    void Release();
};

class MeshCache {
public:
    // The renderer's handle (from 1) of its shape, uploaded on first use; -1 (logged once) for a
    // kind no builder knows.
    int HandleFor(MeshRenderer& r);
    const GpuMesh& gpu(int handle) const { return gpu_[size_t(handle - 1)]; }
    const MeshData& cpu(int handle) const { return cpu_[size_t(handle - 1)]; }
    void Release();
    // A scene change: every mesh whose shape key is not in `keep` (the shapes of the renderers
    // alive now) is released, GPU and CPU copies; the handles of kept meshes stay as they are
    // and a released slot is reused by the next new shape. Returns the meshes released.
    int KeepOnly(const std::unordered_set<std::string>& keep);
    int count() const { return int(byKey_.size()) - unknown_; }
    // A lost context: forgets the GL names, then uploads every mesh again from its kept vertices
    // (the renderers' handles stay as they are).
    void ForgetNames();
    void Reupload();

private:
    std::vector<GpuMesh> gpu_;  // index = handle - 1
    std::vector<MeshData> cpu_;
    std::unordered_map<std::string, int> byKey_;
    std::vector<int> free_;  // released handles, reused first
    int unknown_ = 0;        // keys of kinds no builder knows (-1 in byKey_)
};

// A sphere around the shape's origin that holds all of it (object space).
float BoundingRadius(const MeshShape& s);
// A sphere around the renderer's origin that holds all of its shape, in world units.
float WorldBoundingRadius(const MeshRenderer& r);

}  // namespace engine
