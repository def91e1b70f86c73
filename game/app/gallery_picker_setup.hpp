#pragma once
// Gives a run its gallery picker: the desktop picker (files dropped onto the window or named in its chooser,
// written to the data directory), registered as the GalleryPicker service and pumped once a frame in the
// input phase. Its chooser is the in-game file browser natively and the page's file chooser in the browser.

namespace orchard {

class AppSession;

void SetUpGalleryPicker(AppSession& session);

}  // namespace orchard
