<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>QObject</name>
    <message>
        <source>ID_TIP_EDIT</source>
        <translation>剪辑</translation>
    </message>
    <message>
        <source>ID_UPLOAD</source>
        <translation>上传</translation>
    </message>
    <message>
        <source>ID_LOCATE</source>
        <translation>打开文件夹</translation>
    </message>
    <message>
        <source>ID_DEL</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>ID_NAME_MAX_LEN</source>
        <translation>文件名最长18个字符</translation>
    </message>
    <message>
        <source>ID_PREVIEW</source>
        <translation>预览</translation>
    </message>
    <message>
        <source>ID_RENAME</source>
        <translation>重命名</translation>
    </message>
    <message>
        <source>ID_SELALL</source>
        <translation>全选</translation>
    </message>
    <message>
        <source>ID_TIP_CANCEL_UPLOAD</source>
        <translation>取消上传</translation>
    </message>
</context>
<context>
    <name>KsFileListWidget</name>
    <message>
        <source>ID_LIST_RETURN</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ID_LIST_TITLE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ID_LIST_VIDEO</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ID_LIST_PICTURE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ID_NULL_TIP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ID_PLAY</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ID_PREVIEW</source>
        <translation>预览</translation>
    </message>
    <message>
        <source>ID_TAVO_ZEB</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ID_WARNING_DEL_VIDEO</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ID_WARNING_DEL_PICTURE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ID_WARNING_OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ID_WARNING_CANCEL</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ID_FILE_NOT_FOUND</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
