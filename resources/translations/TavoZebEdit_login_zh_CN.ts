<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>KsCommonLoginRightPageTitle</name>
    <message>
        <source>ID_RUVELLE_TEST</source>
        <translation>体验登录</translation>
    </message>
    <message>
        <source>ID_ACCOUNT_LOGIN</source>
        <translation>账号登录</translation>
    </message>
    <message>
        <source>ID_CODE_LOGIN</source>
        <translation>扫码登录</translation>
    </message>
    <message>
        <source>ID_UPAN_AUTO_LOGIN</source>
        <translation>U盘登录</translation>
    </message>
    <message>
        <source>ID_GOVEMENT_LOGIN</source>
        <translation>机构登录</translation>
    </message>
    <message>
        <source>ID_FACE_LOGIN</source>
        <translation>刷脸登录</translation>
    </message>
</context>
</TS>
