<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>KsCloudApi</name>
    <message>
        <source>ID_NO_SCHOOL</source>
        <translation>没有找到我的学校</translation>
    </message>
</context>
</TS>
