#pragma once

namespace KsFileModule {

class IKsToLocalFile;

// 0 MPEG-TS, 1 MP4, 2 HLS, 3 image; null for any other kind. The caller owns the writer.
IKsToLocalFile *createWriter(int kind);

} // namespace KsFileModule
