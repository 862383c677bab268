#pragma once

// The "Get new fixtures..." button of the patch window's fixture-library panel: the
// optional log-in to the online fixture library, then the modal "Import Fixtures"
// window. Returns when that window has been closed.
void runFixtureImportDialog();
