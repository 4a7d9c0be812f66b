<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>QObject</name>
    <message>
        <source>ID_Cloud_Authenticate_Error</source>
        <translation>云服务认证失败，请稍后重试</translation>
    </message>
    <message>
        <source>ID_PDF_FILE_OPEN_FAILED</source>
        <translation>协议文件打开失败，请确认已安装 PDF 阅读器</translation>
    </message>
</context>
</TS>
