<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>QObject</name>
    <message>
        <source>ID_ANIMATED_TEXT</source>
        <translation>结束录制请按 </translation>
    </message>
</context>
</TS>
