<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>QObject</name>
    <message>
        <source>ID_VERSION_UPDATA</source>
        <translation>检查更新</translation>
    </message>
    <message>
        <source>ID_INSTALLING_TRY</source>
        <translation>其他软件正在更新，请稍后重试</translation>
    </message>
    <message>
        <source>ID_KNOWN</source>
        <translation>我知道了</translation>
    </message>
</context>
</TS>
