<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>QObject</name>
    <message>
        <source>ID_OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>ID_CANCEL</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>ID_YES</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ID_NO</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ID_LOGOUT</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>KsSystemTrayIcon</name>
    <message>
        <source>ID_TAVO_ZEB</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ID_EXIT_TRAY</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
