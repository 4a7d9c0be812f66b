<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>QObject</name>
    <message>
        <source>ID_NetWork_Connect_Error</source>
        <translation>网络连接失败，请检查网络后重试</translation>
    </message>
    <message>
        <source>ID_Cloud_Authenticate_Error</source>
        <translation>云服务认证失败，请重新登录</translation>
    </message>
</context>
</TS>
