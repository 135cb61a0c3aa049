<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ja">
<context>
    <name>AboutBox</name>
    <message>
        <source>PIKOLA 着信メロディーエディター
バージョン %1

制作: tonbo プロジェクト</source>
        <translation>PIKOLA ring melody editor
Version %1

Made by the tonbo project</translation>
    </message>
</context>
<context>
    <name>HelpWindow</name>
    <message>
        <source>PIKOLA ヘルプ</source>
        <translation>PIKOLA Help</translation>
    </message>
</context>
</TS>
