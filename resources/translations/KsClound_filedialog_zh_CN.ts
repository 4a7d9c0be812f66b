<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>KsFileDialogFilter</name>
    <message>
        <source>ID_RES_FILENAME</source>
        <translatorcomment>English: File Name</translatorcomment>
        <translation>文件名称</translation>
    </message>
    <message>
        <source>ID_KS_FILEFORMAT</source>
        <translatorcomment>English: Format</translatorcomment>
        <translation>文件格式</translation>
    </message>
    <message>
        <source>ID_KS_FILE_OPEN_CANCEL</source>
        <translatorcomment>English: Cancel</translatorcomment>
        <translation>取消</translation>
    </message>
    <message>
        <source>ID_SETTING_OKBUTTOM</source>
        <translatorcomment>English: OK</translatorcomment>
        <translation>确定</translation>
    </message>
</context>
<context>
    <name>KsFileDialogPath</name>
    <message>
        <source>ID_ITEMS_SELETE_ALL</source>
        <translatorcomment>English: Select All</translatorcomment>
        <translation>全选</translation>
    </message>
</context>
<context>
    <name>KsFileDialogViewListMode</name>
    <message>
        <source>ID_VIDEO_NAME</source>
        <translatorcomment>English: Name</translatorcomment>
        <translation>名称</translation>
    </message>
    <message>
        <source>ID_MODIFY_DATE</source>
        <translatorcomment>English: Modify Date</translatorcomment>
        <translation>修改日期</translation>
    </message>
    <message>
        <source>ID_ERASERSIZE_PEN</source>
        <translatorcomment>English: Size</translatorcomment>
        <translation>大小</translation>
    </message>
</context>
<context>
    <name>KsFileDialogViewInitMode</name>
    <message>
        <source>ID_RES_LOGIN</source>
        <translatorcomment>English: Login</translatorcomment>
        <translation>立即登录</translation>
    </message>
</context>
<context>
    <name>KsMessageWidget</name>
    <message>
        <source>ID_SETTING_OKBUTTOM</source>
        <translatorcomment>English: OK</translatorcomment>
        <translation>确定</translation>
    </message>
    <message>
        <source>ID_CANCEL</source>
        <translatorcomment>English: Cancel</translatorcomment>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>KsFileDialog</name>
    <message>
        <source>ID_RES_UNLOGIN</source>
        <translatorcomment>English: Login to open cloud driver</translatorcomment>
        <translation>您尚未登录，登录后即可从云盘打开文件</translation>
    </message>
    <message>
        <source>ID_RES_NETERROR</source>
        <translatorcomment>English: Network error. Please check the internet.</translatorcomment>
        <translation>网络异常，请检查网络连接</translation>
    </message>
    <message>
        <source>ID_RES_LISTNULL</source>
        <translatorcomment>English: No information!</translatorcomment>
        <translation>暂无信息</translation>
    </message>
    <message>
        <source>ID_MEDIA_EXPORT_FAIL_TIP</source>
        <translatorcomment>English: Tips</translatorcomment>
        <translation>提示</translation>
    </message>
</context>
</TS>
