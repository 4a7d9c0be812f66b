<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>QObject</name>
    <message>
        <source>ID_TIP_IS_UPLOADING</source>
        <translation>文件正在传输，是否继续退出？</translation>
    </message>
    <message>
        <source>ID_TIP_IS_DOWNLOADING</source>
        <translation>文件正在传输，是否继续退出？</translation>
    </message>
    <message>
        <source>ID_TIP_IS_UPDOWNLOADING</source>
        <translation>文件正在传输，是否继续退出？</translation>
    </message>
    <message>
        <source>ID_NET_DOWNLOAD_ERROR</source>
        <translation>网络异常
已断开文件传输</translation>
    </message>
    <message>
        <source>ID_HTTP_ERROR</source>
        <translation>网络请求失败，请检查网络后重试</translation>
    </message>
    <message>
        <source>ID_HTTP_RESLUT_FORMAT_ERROR</source>
        <translation>服务器返回的数据有误，请稍后重试</translation>
    </message>
</context>
</TS>
