#pragma once
// In the browser the store's file lives in memory and the page copies the data folder into the browser's own
// storage (platform/web/page/data_folder.js). Whether that copy works is the page's to know: false once the
// browser's storage failed (blocked, full, or unreadable) until a save goes through again. Elsewhere true.

namespace orchard {

bool PageStorageSaves();

}  // namespace orchard
