#pragma once

// The media library's pictures live in the static library; they must be registered once
// before the first widget uses them.
namespace KsLibraryResources {
void init();
}
