/*
 * Turns lines, sprites and particle systems into one list of world-space triangles and draws it in
 * runs. Build fills that list on the CPU and records, per line, sprite or particle system, a
 * vertex range with its texture, blend and depth choices; Draw uploads the list and replays the
 * ranges. Create must come first, with a GL context current. Runs refer to vertices by index, so
 * the list must stay untouched between Build and Draw.
 */
#include "engine/render/GlStream.h"

#include <epoxy/gl.h>

#include <algorithm>

#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/GlScenePrograms.h"
#include "engine/render/GlTextures.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/RenderList.h"
#include "engine/render/SpriteRenderer.h"

namespace engine {

void StreamPass::Create() {
    glGenVertexArrays(kRing, vao_);
    glGenBuffers(kRing, vbo_);
    for (int k = 0; k < kRing; ++k) {
        glBindVertexArray(vao_[k]);
        // Attribute pointers remember the array buffer bound when they are set, so the buffer is
        // bound before the layout.
        glBindBuffer(GL_ARRAY_BUFFER, vbo_[k]);
        SceneVertexLayout();
    }
}

void StreamPass::Release() {
    glDeleteVertexArrays(kRing, vao_);
    glDeleteBuffers(kRing, vbo_);
}

void StreamPass::Build(const Camera& cam, GlTextures& textures, unsigned spot, RenderStats& stats) {
    // Clearing keeps the vectors' capacity, so a steady scene soon stops growing them.
    vertices_.clear();
    lines_.clear();
    blended_.clear();
    glm::vec3 eye = cam.transform().position();
    glm::vec3 camRight = cam.transform().right(), camUp = cam.transform().up();

    for (LineRenderer* l : RenderList<LineRenderer>::All()) {
        if (!Drawn(l) || l->positions.size() < 2) continue;
        std::vector<glm::vec3> pts = l->WorldPoints();
        // The points are squeezed before the ribbon is built around them, so the line's width is
        // not squeezed with them.
        if (l->viewModel && cam.zoom > 1.0f) {
            const glm::mat4 squeeze = cam.ViewModelSqueeze();
            for (glm::vec3& p : pts) p = glm::vec3(squeeze * glm::vec4(p, 1.0f));
        }
        Run d;
        d.first = int(vertices_.size());
        // Alpha is blended between the two ends, so the line is opaque only when both are. A
        // see-through line that wrote depth would hide whatever is drawn later behind it.
        d.depthWrite = l->startColor.a >= 1.0f && l->endColor.a >= 1.0f;
        size_t n = pts.size();
        for (size_t i = 0; i + 1 < n; ++i) {
            glm::vec3 a = pts[i], b = pts[i + 1];
            glm::vec3 seg = b - a;
            // Points closer than a millionth of a unit are skipped: normalising a zero segment
            // would give NaN corners.
            if (glm::dot(seg, seg) < 1e-12f) continue;
            // Width and colour follow the point's index, not the length travelled: with 5 points
            // the second segment runs from 0.25 to 0.5.
            float ta = float(i) / float(n - 1), tb = float(i + 1) / float(n - 1);
            glm::vec3 toCam = glm::normalize(eye - (a + b) * 0.5f);
            glm::vec3 side = glm::cross(glm::normalize(seg), toCam);
            // Seen end on, the segment is parallel to the view and the cross product vanishes; the
            // camera's right stands in.
            if (glm::dot(side, side) < 1e-10f) side = camRight;
            side = glm::normalize(side);
            float wa = 0.5f * (l->startWidth + (l->endWidth - l->startWidth) * ta);
            float wb = 0.5f * (l->startWidth + (l->endWidth - l->startWidth) * tb);
            glm::vec4 ca = Lerp(l->startColor, l->endColor, ta).vec(), cb = Lerp(l->startColor, l->endColor, tb).vec();
            glm::vec3 a0 = a - side * wa, a1 = a + side * wa, b0 = b - side * wb, b1 = b + side * wb;
            Push(a0, {0, 0}, ca);
            Push(b0, {1, 0}, cb);
            Push(b1, {1, 1}, cb);
            Push(a0, {0, 0}, ca);
            Push(b1, {1, 1}, cb);
            Push(a1, {0, 1}, ca);
        }
        d.count = int(vertices_.size()) - d.first;
        // A line whose points all coincide has pushed nothing and gets no run.
        if (d.count) lines_.push_back(d);
    }

    for (SpriteRenderer* s : RenderList<SpriteRenderer>::All()) {
        if (!Drawn(s)) continue;
        unsigned tex = textures.NameOf(s->sprite, s->textureId);
        glm::vec3 c = s->transform().position();
        glm::vec3 right, up;
        // A billboard takes the camera's axes and only the scale of its own transform; its
        // rotation has no effect.
        if (s->billboard) {
            glm::vec3 sc = s->transform().lossyScale();
            right = camRight * sc.x;
            up = camUp * sc.y;
        } else {
            right = s->transform().TransformDirection({1, 0, 0}) * s->transform().lossyScale().x;
            up = s->transform().TransformDirection({0, 1, 0}) * s->transform().lossyScale().y;
        }
        // Half extents: an axis 3 long and a size of 2 give a vector 3 long, so the quad is 6
        // wide.
        right *= s->size.x * 0.5f;
        up *= s->size.y * 0.5f;
        Run d;
        d.first = int(vertices_.size());
        d.texture = tex;
        d.distance = glm::length(c - eye);
        glm::vec4 col = s->color.vec();
        // Image rows run top-down: the top edge samples v = 0.
        PushQuad(c, right, up, col, true);
        d.count = 6;
        blended_.push_back(d);
    }

    for (ParticleSystem* ps : RenderList<ParticleSystem>::All()) {
        if (!Drawn(ps) || ps->particles().empty()) continue;
        const glm::mat4* local = ps->worldSpace ? nullptr : &ps->transform().localToWorldMatrix();
        order_.clear();
        for (const Particle& p : ps->particles()) {
            glm::vec3 w = local ? glm::vec3(*local * glm::vec4(p.position, 1)) : p.position;
            // Squared distances sort like distances and save the root. The stored pointers require
            // the particle list to stay unchanged until the quads are pushed.
            order_.push_back({glm::dot(w - eye, w - eye), &p});
        }
        if (!ps->additive)
            std::sort(order_.begin(), order_.end(), [](auto& a, auto& b) { return a.first > b.first; });
        Run d;
        d.first = int(vertices_.size());
        d.texture = spot;
        d.additive = ps->additive;
        // The system is placed among the blended runs by its own position, as one piece, however
        // far its particles spread.
        d.distance = glm::length(ps->transform().position() - eye);
        for (auto& [dist, p] : order_) {
            glm::vec3 w = local ? glm::vec3(*local * glm::vec4(p->position, 1)) : p->position;
            float h = ps->SizeOf(*p) * 0.5f;
            glm::vec4 col = ps->ColorOf(*p).vec();
            PushQuad(w, camRight * h, camUp * h, col, false);
        }
        d.count = int(vertices_.size()) - d.first;
        stats.particles += int(order_.size());
        blended_.push_back(d);
    }
}

void StreamPass::PushQuad(glm::vec3 c, glm::vec3 right, glm::vec3 up, glm::vec4 col, bool topRowUp) {
    const float v0 = topRowUp ? 1.0f : 0.0f, v1 = topRowUp ? 0.0f : 1.0f;
    Push(c - right - up, {0, v0}, col);
    Push(c + right - up, {1, v0}, col);
    Push(c + right + up, {1, v1}, col);
    Push(c - right - up, {0, v0}, col);
    Push(c + right + up, {1, v1}, col);
    Push(c - right + up, {0, v1}, col);
}

void StreamPass::Draw(int ring, ScenePrograms& programs, unsigned white, RenderStats& stats) {
    if (vertices_.empty() || !programs.Use(ScenePrograms::kUnlit)) return;
    glBindVertexArray(vao_[ring]);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_[ring]);
    // Allocating with no data first lets the driver hand out fresh storage if the GPU still reads
    // the old one.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices_.size() * sizeof(SceneVertex)), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(vertices_.size() * sizeof(SceneVertex)), vertices_.data());
    programs.SetWorldSpaceDraw();
    for (const Run& d : lines_) DrawRun(d, white, stats);
    // Stable, so runs at equal distance keep their Build order (sprites before particles) and do
    // not swap from frame to frame.
    std::stable_sort(blended_.begin(), blended_.end(), [](const Run& a, const Run& b) { return a.distance > b.distance; });
    for (const Run& d : blended_) DrawRun(d, white, stats);
}

void StreamPass::DrawRun(const Run& d, unsigned white, RenderStats& stats) {
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, d.texture ? d.texture : white);
    glBlendFunc(GL_SRC_ALPHA, d.additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
    // Depth mask and blend function stay as the last run left them; a later depth clear or opaque
    // draw must turn depth writes on again.
    glDepthMask(d.depthWrite ? GL_TRUE : GL_FALSE);
    glDrawArrays(GL_TRIANGLES, d.first, d.count);
    ++stats.drawCalls;
    stats.triangles += d.count / 3;
}

}  // namespace engine
