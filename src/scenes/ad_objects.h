// The advertising objects every scene brings along, as a phone game places its ads prefab in each
// of its scenes: the scheduler (AdsLoader) with, under it, the network ids, the reward and the
// four network adapters. The first scene's set lives for the whole run; the set each later scene
// brings removes itself when it wakes, so any scene can be the first one (the splash, `--level`,
// `--scene`).
#pragma once

namespace ml {

class Scene;

// A build step: adds the set to `scene`, with the ids of content/app.toml [ads].
void BuildAdObjects(Scene& scene);

}  // namespace ml
