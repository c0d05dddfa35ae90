// The panels of the ads (AdScreen): the full-screen interstitial and rewarded video and the
// banner strip, on a canvas above every screen, with the house ads of our vehicles and levels.
#pragma once

namespace ml {

class GameObject;
class Scene;

// Builds them under `parent` (the AdsLoader object, so they live as long as the scheduler).
void BuildAdScreen(Scene& scene, GameObject* parent);

}  // namespace ml
