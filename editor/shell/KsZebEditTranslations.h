#pragma once

// Registers the editor's translation files (":/TavoZebEdit_zh_CN.qm") and the dialogs' pictures;
// a static library's resources need an explicit call before the first use.
void initEditorTranslations();
