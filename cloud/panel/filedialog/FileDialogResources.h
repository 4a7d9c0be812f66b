#pragma once

// Registers the file dialog's pictures (":/rc/icon/..."). The pictures live in a static
// library, so nothing registers them unless this is called once before the first widget shows.
void initFileDialogResources();
