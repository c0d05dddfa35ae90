// Where each UI element lies on its canvas. Every element's frame has its pivot at the origin;
// a child's frame is its parent's frame moved to the child's pivot, turned by its z rotation and
// scaled by its localScale, so a punch on a dialog scales everything inside it.
#include "engine/ui/ui_layout.h"

#include <algorithm>
#include <cmath>

#include "platform/scene.h"

namespace ml {
namespace {

// Layout results are not cached: each pass reads this size afresh, so a change shows from the next
// LayoutUi or LayoutOf call on.
glm::vec2 g_canvasSize{kCanvasDesignWidth, kCanvasDesignHeight};

// The bands a covering view (the ad banner) holds, and the canvases they push aside.
struct CoveredBands {
  float top = 0.0f, bottom = 0.0f;
  int coveringOrder = 0;
};
CoveredBands g_bands;

// Rotation (about the screen normal) and scale of one element as a linear map. y points down,
// so a positive angle turns counter-clockwise on screen as it does in a y-up world.
UiMatrix LocalFrame(const Transform& t, glm::vec2 pivotPos) {
  // Only the turn of the x axis within the screen plane is kept; a tilt about x or y does not
  // foreshorten the element.
  glm::vec3 x = t.localRotation * glm::vec3(1, 0, 0);
  float angle = std::atan2(x.y, x.x);
  float c = std::cos(angle), s = std::sin(angle);
  glm::vec2 scale(t.localScale.x, t.localScale.y);
  UiMatrix m;
  // The minus on s flips the turn for y-down units: at 90 degrees the local x axis becomes (0,
  // -1), which points up on screen.
  m.col0 = glm::vec2(c, -s) * scale.x;
  m.col1 = glm::vec2(s, c) * scale.y;
  m.t = pivotPos;
  return m;
}

struct GroupState {
  float alpha = 1.0f;
  bool interactable = true;
  bool blocks = true;
};

// Takes the state inherited from the parent and folds in this object's groups. Alphas multiply
// (0.5 inside 0.5 gives 0.25), and a flag that is false once stays false for the whole subtree.
GroupState ApplyGroups(const GameObject& g, GroupState s) {
  for (CanvasGroup* group : g.GetComponents<CanvasGroup>()) {
    if (!group->enabled()) continue;
    s.alpha *= group->alpha;
    s.interactable = s.interactable && group->interactable;
    s.blocks = s.blocks && group->blocksRaycasts;
  }
  return s;
}

void FillGeometry(UiNode& n) {
  const UiRect& r = n.localRect;
  n.corners = {n.toCanvas.Apply({r.x, r.y}), n.toCanvas.Apply({r.x + r.width, r.y}),
               n.toCanvas.Apply({r.x + r.width, r.y + r.height}), n.toCanvas.Apply({r.x, r.y + r.height})};
  // Component-wise min and max over the corners, so a turned element gets a larger box: a 100 x
  // 100 square at 45 degrees has bounds about 141 wide.
  glm::vec2 lo = n.corners[0], hi = n.corners[0];
  for (auto& c : n.corners) {
    lo = glm::min(lo, c);
    hi = glm::max(hi, c);
  }
  n.bounds = {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

// The root of a layout chain. toCanvas stays the identity, so the canvas object's own position,
// rotation and scale have no effect, and its local origin is the top-left corner, not a pivot.
UiNode CanvasNode(Canvas& canvas) {
  UiNode n;
  n.object = &canvas.gameObject();
  n.canvas = &canvas;
  n.localRect = {0, 0, g_canvasSize.x, g_canvasSize.y};
  if (canvas.sortingOrder < g_bands.coveringOrder) {
    const float top = std::clamp(g_bands.top, 0.0f, g_canvasSize.y);
    // Bottom may take only what top left over, so the height cannot go negative: on 720 units,
    // bands of 500 and 400 become 500 and 220 with a height of 0.
    const float bottom = std::clamp(g_bands.bottom, 0.0f, g_canvasSize.y - top);
    n.localRect = {0, top, g_canvasSize.x, g_canvasSize.y - top - bottom};
  }
  GroupState s = ApplyGroups(*n.object, {});
  n.alpha = s.alpha;
  n.interactable = s.interactable;
  n.blocksRaycasts = s.blocks;
  FillGeometry(n);
  return n;
}

UiNode ChildNode(const UiNode& parent, GameObject& child) {
  UiNode n;
  n.object = &child;
  n.canvas = parent.canvas;
  UiPlacement place = PlaceInParent(child.GetComponent<RectTransform>(), parent.localRect);
  n.localRect = place.localRect;
  // The right-hand map applies first: child units to parent units, then on to the canvas.
  n.toCanvas = parent.toCanvas * LocalFrame(child.transform(), place.pivotPos);
  GroupState s = ApplyGroups(child, {parent.alpha, parent.interactable, parent.blocksRaycasts});
  n.alpha = s.alpha;
  n.interactable = s.interactable;
  n.blocksRaycasts = s.blocks;
  FillGeometry(n);
  return n;
}

void Walk(const UiNode& node, std::vector<UiNode>& out) {
  out.push_back(node);
  // The index in the shared output list, so depth keeps counting from one canvas to the next.
  out.back().depth = static_cast<int>(out.size()) - 1;
  // Must come before the loop below, so that whatever it changes on the children counts in this
  // same pass.
  if (Slider* slider = node.object->GetComponent<Slider>()) slider->UpdateVisuals();
  const Transform& t = node.object->transform();
  for (int i = 0; i < t.childCount(); ++i) {
    GameObject& child = t.GetChild(i)->gameObject();
    // Checking the object's own flag is enough, as its ancestors were checked on the way down.
    // Skipping it drops its whole subtree.
    if (!child.activeSelf() || child.DestroyRequested()) continue;
    Walk(ChildNode(node, child), out);
  }
}

Canvas* EnabledCanvas(GameObject& g) {
  for (Canvas* c : g.GetComponents<Canvas>())
    if (c->enabled()) return c;
  return nullptr;
}

}  // namespace

UiMatrix UiMatrix::operator*(const UiMatrix& o) const {
  UiMatrix r;
  r.col0 = col0 * o.col0.x + col1 * o.col0.y;
  r.col1 = col0 * o.col1.x + col1 * o.col1.y;
  r.t = Apply(o.t);
  return r;
}

UiMatrix UiMatrix::Inverse(bool& ok) const {
  float det = col0.x * col1.y - col1.x * col0.y;
  // A uniform scale s gives a determinant of s * s, so scales below about 1e-6 count as
  // degenerate; the caller then gets the identity and must look at ok.
  ok = std::fabs(det) > 1e-12f;
  UiMatrix r;
  if (!ok) return r;
  float inv = 1.0f / det;
  r.col0 = glm::vec2(col1.y, -col0.y) * inv;
  r.col1 = glm::vec2(-col1.x, col0.x) * inv;
  r.t = -(r.col0 * t.x + r.col1 * t.y);
  return r;
}

// Takes the point back into local units, where the rectangle is axis-aligned whatever the
// rotation. An element scaled to zero contains no point.
bool UiNode::Contains(glm::vec2 canvasPoint) const {
  bool ok = false;
  UiMatrix inv = toCanvas.Inverse(ok);
  return ok && localRect.Contains(inv.Apply(canvasPoint));
}

glm::vec2 UiCanvasSize() { return g_canvasSize; }

void SetCoveredScreenBands(float top, float bottom, int coveringOrder) {
  // Only non-finite values are dropped here; the range is clamped in CanvasNode, against the
  // canvas size at that time.
  g_bands = CoveredBands{std::isfinite(top) ? top : 0.0f, std::isfinite(bottom) ? bottom : 0.0f, coveringOrder};
}
void SetUiCanvasSize(glm::vec2 size) {
  if (size.x > 0 && size.y > 0) g_canvasSize = size;
}

float FitUiCanvasToScreen(glm::vec2 pixels) {
  if (pixels.x <= 0 || pixels.y <= 0) return 1.0f;
  float aspect = pixels.x / pixels.y;
  const float design = kCanvasDesignWidth / kCanvasDesignHeight;
  // Screen 2400 x 1080 has aspect 2.22, giving a 1600 x 720 canvas and 1.5 pixels per unit; 1024 x
  // 768 gives 1280 x 960 and 0.8.
  if (aspect >= design)
    SetUiCanvasSize({kCanvasDesignHeight * aspect, kCanvasDesignHeight});
  else
    SetUiCanvasSize({kCanvasDesignWidth, kCanvasDesignWidth / aspect});
  return pixels.y / g_canvasSize.y;
}

glm::vec2 ScreenToCanvas(glm::vec2 pixel, glm::vec2 screenPixels) {
  if (screenPixels.x <= 0 || screenPixels.y <= 0) return pixel;
  return pixel * (g_canvasSize / screenPixels);
}

UiPlacement PlaceInParent(const RectTransform* rt, const UiRect& parent) {
  // An object without a RectTransform fills its parent.
  glm::vec2 anchorMin{0, 0}, anchorMax{1, 1}, position{0, 0}, sizeDelta{0, 0}, pivot{0.5f, 0.5f};
  if (rt) {
    anchorMin = rt->anchorMin;
    anchorMax = rt->anchorMax;
    position = rt->anchoredPosition;
    sizeDelta = rt->sizeDelta;
    pivot = rt->pivot;
  }
  glm::vec2 pMin = parent.min(), pSize{parent.width, parent.height};
  glm::vec2 aMin = pMin + anchorMin * pSize;
  glm::vec2 aMax = pMin + anchorMax * pSize;
  // With equal anchors sizeDelta is the size itself; with spread anchors it is added to the span.
  // In a parent 1280 wide, anchors 0 to 1 and sizeDelta -40 give 1240; with pivot 0.5 the pivot
  // lies at 640 and the element covers 20 to 1260.
  glm::vec2 size = (aMax - aMin) + sizeDelta;
  glm::vec2 reference = aMin + (aMax - aMin) * pivot;
  UiPlacement out;
  out.pivotPos = reference + position;
  out.localRect = {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
  return out;
}

std::vector<Canvas*> SortedCanvases() {
  std::vector<Canvas*> roots;
  for (Canvas* c : FindObjectsOfType<Canvas>(false)) {
    if (!c->enabled() || c->DestroyRequested()) continue;
    // A canvas inside another canvas is laid out as part of the outer one.
    bool nested = false;
    for (Transform* p = c->transform().parent(); p && !nested; p = p->parent())
      nested = EnabledCanvas(p->gameObject()) != nullptr;
    if (!nested && std::find(roots.begin(), roots.end(), c) == roots.end()) roots.push_back(c);
  }
  // Stable, so canvases of equal order keep the order in which they were found.
  std::stable_sort(roots.begin(), roots.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  return roots;
}

std::vector<UiNode> LayoutUi() {
  std::vector<UiNode> out;
  for (Canvas* canvas : SortedCanvases()) {
    if (!canvas->gameObject().activeInHierarchy()) continue;
    Walk(CanvasNode(*canvas), out);
  }
  return out;
}

bool LayoutOf(GameObject& object, UiNode& out) {
  // The chain from the outermost canvas down to the object.
  std::vector<GameObject*> chain;
  Canvas* root = nullptr;
  std::size_t rootIndex = 0;
  // Climbs to the top without stopping at the first canvas, so the outermost enabled one wins,
  // matching the nesting rule in SortedCanvases.
  for (Transform* t = &object.transform(); t; t = t->parent()) {
    chain.push_back(&t->gameObject());
    if (Canvas* c = EnabledCanvas(t->gameObject())) {
      root = c;
      rootIndex = chain.size() - 1;
    }
  }
  if (!root) return false;
  UiNode node = CanvasNode(*root);
  // Runs from just below the root down to the object: for button, panel, canvas the root index is
  // 2, and 1 then 0 are placed. When the object is the root itself nothing runs. The depth stays
  // 0, as no draw order is worked out here.
  for (std::size_t i = rootIndex; i-- > 0;) node = ChildNode(node, *chain[i]);
  out = node;
  return true;
}

UiRect CanvasRectOf(GameObject& object) {
  UiNode node;
  return LayoutOf(object, node) ? node.bounds : UiRect{};
}

}  // namespace ml
