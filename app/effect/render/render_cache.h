#pragma once

#include <memory>

namespace pavexa {

// What the renderer keeps between frames: each screen's content picture while what it shows is
// unchanged, its outline coverage, mesh and shadowed wrap while its geometry is unchanged, its
// flat text, the fitted background, and the frame image for canvases that are not images.
// Owned by whoever renders a sequence of frames (the live view, an export); one cache serves
// one thread at a time. Entries of screens that leave the scene are dropped on the next frame.
class RenderCache {
  public:
    RenderCache();
    ~RenderCache();
    RenderCache(const RenderCache&) = delete;
    RenderCache& operator=(const RenderCache&) = delete;

    // Forgets everything kept.
    void clear();

    // The kept pictures and layers; only the renderer looks inside.
    struct Store;
    Store& store() { return *store_; }

  private:
    std::unique_ptr<Store> store_;
};

}  // namespace pavexa
