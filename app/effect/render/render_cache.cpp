/*
 * Creates, empties and destroys the cache's Store, whose full type is needed here.
 */
#include "app/effect/render/render_cache.h"

#include "app/effect/render/render_store.h"

namespace pavexa {

RenderCache::RenderCache() : store_(std::make_unique<Store>()) {}

RenderCache::~RenderCache() = default;

void RenderCache::clear() {
    *store_ = Store();
}

}  // namespace pavexa
