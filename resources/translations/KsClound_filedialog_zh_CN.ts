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
    <message>
        <source>ID_OPEN_CLOUD</source>
        <translatorcomment>English: Cloud Driver</translatorcomment>
        <translation>我的云盘</translation>
    </message>
    <message>
        <source>ID_DESKTOP</source>
        <translatorcomment>English: Desktop</translatorcomment>
        <translation>桌面</translation>
    </message>
    <message>
        <source>ID_MY_DOCUMENTS</source>
        <translatorcomment>English: My Documents</translatorcomment>
        <translation>我的文档</translation>
    </message>
    <message>
        <source>ID_MY_PICTURE</source>
        <translatorcomment>English: Picture</translatorcomment>
        <translation>我的图片</translation>
    </message>
    <message>
        <source>ID_LOCAL_DISK</source>
        <translatorcomment>English: Local Disk</translatorcomment>
        <translation>本地磁盘</translation>
    </message>
    <message>
        <source>ID_LOCAL_REMOVEDISK</source>
        <translatorcomment>English: Removable Disk</translatorcomment>
        <translation>可移动磁盘</translation>
    </message>
    <message>
        <source>ID_FILE_COURSE</source>
        <translatorcomment>English: Courseware</translatorcomment>
        <translation>课件</translation>
    </message>
    <message>
        <source>ID_RES_SELECTFILE</source>
        <translatorcomment>English: Select File</translatorcomment>
        <translation>请选择文件</translation>
    </message>
    <message>
        <source>ID_RES_FOLDEREXIT</source>
        <translatorcomment>English: The folder exists already. Do you want to replace it?</translatorcomment>
        <translation>文件夹已存在，是否覆盖</translation>
    </message>
    <message>
        <source>ID_RES_FILEEXIT</source>
        <translatorcomment>English: The file  exists already. Do you want to replace the existing files?</translatorcomment>
        <translation>文件已存在，是否覆盖</translation>
    </message>
    <message>
        <source>ID_RES_FILEISNOTEXIT</source>
        <translatorcomment>English: File is broken or not existed.</translatorcomment>
        <translation>文件损坏或不存在</translation>
    </message>
    <message>
        <source>ID_FILE_SAVE_DISK_READONLY</source>
        <translatorcomment>English: No right to access the folder</translatorcomment>
        <translation>无权访问该文件夹</translation>
    </message>
    <message>
        <source>ID_SYSTEM_HELP_FEEDBACK_NOUSER</source>
        <translatorcomment>English: Please login!</translatorcomment>
        <translation>请您登录后使用！</translation>
    </message>
</context>
</TS>
