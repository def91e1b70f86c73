#pragma once
// Gives a run its gallery picker: the desktop picker (files dropped onto the window or chosen in its
// in-game browser, written to the data directory), registered as the GalleryPicker service and pumped once
// a frame in the input phase.

namespace orchard {

class AppSession;

void SetUpGalleryPicker(AppSession& session);

}  // namespace orchard
