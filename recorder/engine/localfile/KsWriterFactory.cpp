/*
 * Maps a kind number to a newly allocated writer; nothrow new makes a failed allocation return
 * null, just like an unknown kind.
 */
#include "KsWriterFactory.h"

#include "KsHlsCreater.h"
#include "KsImgCreater.h"
#include "KsMp4Creater.h"
#include "KsTsCreater.h"

#include <new>

namespace KsFileModule {

IKsToLocalFile *createWriter(int kind)
{
    switch (kind) {
    case 0:
        return new (std::nothrow) KsTsCreater;
    case 1:
        return new (std::nothrow) KsMp4Creater;
    case 2:
        return new (std::nothrow) KsHlsCreater;
    case 3:
        return new (std::nothrow) KsImgCreater;
    default:
        return nullptr;
    }
}

} // namespace KsFileModule
