// The developer inspector (F1): the active and surviving scenes' objects as a tree; for the
// selected object its active flag, tag, layer, transform, and every component with its enabled
// flag and public fields (through FieldVisitor), all editable while the game runs.
#pragma once

namespace ml {

class Runtime;

// Draws the inspector window (inside an ImGui frame). `open` is cleared by its close button.
void DrawInspector(Runtime& runtime, bool* open);

}  // namespace ml
