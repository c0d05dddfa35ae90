#include "services/service_screen.h"

#include "platform/input.h"

namespace ml {

void ServiceScreen::Fields(FieldVisitor& v) { v.Field("Underneath", Underneath); }

void ServiceScreen::Start() {
  if (Underneath) Underneath->SetEnabled(false);
}

void ServiceScreen::Update() {
  if (Input::GetKeyDown(KeyCode::Escape)) Close();
}

void ServiceScreen::Close() { Destroy(&gameObject()); }

void ServiceScreen::OnDestroy() {
  // Freed at the end of the frame, after every Update: the Back press that closed this screen is
  // not seen again underneath.
  if (Underneath) Underneath->SetEnabled(true);
}

}  // namespace ml
