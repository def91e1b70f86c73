#pragma once
// The avatar scaler over the run's presenter: a picked photo is scaled through the SDL renderer's render
// target whenever the run has a presenter (a window, or a headless run that takes screenshots).

namespace orchard {

class AppSession;

void SetUpAvatarScaler(AppSession& session);

}  // namespace orchard
