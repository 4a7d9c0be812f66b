#pragma once

// Registers the pictures of the materials panel and the preview controls; a static library's
// resources need an explicit call before the first use.
void initMaterialsImages();
