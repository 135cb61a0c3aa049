<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ja">
    <context>
        <name>FileDialog</name>
        <message>
            <source>AN-X31Severﾌｧｲﾙ</source>
            <translation>AN-X31 server file</translation>
        </message>
        <message>
            <source>ﾄﾞｯﾄiﾌｧｲﾙ</source>
            <translation>dot-i file</translation>
        </message>
        <message>
            <source>ﾄﾞｯﾄi試聴用ﾌｧｲﾙ</source>
            <translation>dot-i preview file</translation>
        </message>
    </context>
    <context>
        <name>Format</name>
        <message>
            <source>Audio/X-Alpha5ﾌｧｲﾙ(*.als)</source>
            <translation>Audio/X-Alpha5 files (*.als)</translation>
        </message>
        <message>
            <source>きゃらﾒﾛﾃﾞｨｰﾌｧｲﾙ(*.cmd)</source>
            <translation>Chara-melody files (*.cmd)</translation>
        </message>
        <message>
            <source>623P用ﾊﾟﾅﾒﾛﾃﾞｨｰﾌｧｲﾙ(*.pmd)</source>
            <translation>Pana-melody files for 623P (*.pmd)</translation>
        </message>
        <message>
            <source>MMLﾌｧｲﾙ(*.mml;*.mmlc)</source>
            <translation>MML files (*.mml;*.mmlc)</translation>
        </message>
        <message>
            <source>MIDIﾌｧｲﾙ(*.mid;*.rmi)</source>
            <translation>MIDI files (*.mid;*.rmi)</translation>
        </message>
        <message>
            <source>MOZIOﾒﾛﾃﾞｨｰﾌｧｲﾙ(*.mmd;*.mel;*.sml)</source>
            <translation>MOZIO melody files (*.mmd;*.mel;*.sml)</translation>
        </message>
        <message>
            <source>AsMelo用ﾒﾛﾃﾞｨｰﾌｧｲﾙ(*.wam)</source>
            <translation>AsMelo melody files (*.wam)</translation>
        </message>
        <message>
            <source>iﾒﾛﾃﾞｨｰﾌｧｲﾙ(*.mld)</source>
            <translation>i-melody files (*.mld)</translation>
        </message>
        <message>
            <source>iﾒﾛﾃﾞｨｰﾒｰﾙ貼付用ﾃｷｽﾄ(*.txt)</source>
            <translation>i-melody text for mail (*.txt)</translation>
        </message>
        <message>
            <source>通常ﾌｧｲﾙ(smd)</source>
            <translation>Normal file (smd)</translation>
        </message>
        <message>
            <source>転送禁止ﾌｧｲﾙ(smz)</source>
            <translation>Transfer-prohibited file (smz)</translation>
        </message>
        <message>
            <source>X-PmailDX/X-BANDAIﾌｧｲﾙ(*.dat)</source>
            <translation>X-PmailDX/X-BANDAI files (*.dat)</translation>
        </message>
        <message>
            <source>J-SKYﾒﾛﾃﾞｨｰﾌｧｲﾙ(*.smd;*.smz)</source>
            <translation>J-SKY melody files (*.smd;*.smz)</translation>
        </message>
    </context>
    <context>
        <name>Reason</name>
        <message>
            <source>ファイルまたはフォルダが見つかりません</source>
            <translation>No such file or folder</translation>
        </message>
        <message>
            <source>アクセスが拒否されました（権限がありません）</source>
            <translation>Access denied (no permission)</translation>
        </message>
        <message>
            <source>この操作は許可されていません</source>
            <translation>This operation is not permitted</translation>
        </message>
        <message>
            <source>ディスクの空き容量が足りません</source>
            <translation>Not enough free space on the disk</translation>
        </message>
        <message>
            <source>ディスクの使用量の上限を超えました</source>
            <translation>The disk quota is exceeded</translation>
        </message>
        <message>
            <source>読み取り専用のファイルシステムです</source>
            <translation>The file system is read-only</translation>
        </message>
        <message>
            <source>フォルダです</source>
            <translation>It is a folder</translation>
        </message>
        <message>
            <source>パスの途中にフォルダでないものがあります</source>
            <translation>A part of the path is not a folder</translation>
        </message>
        <message>
            <source>ファイル名またはパスが長すぎます</source>
            <translation>The file name or path is too long</translation>
        </message>
        <message>
            <source>シンボリックリンクが多すぎるか、循環しています</source>
            <translation>Too many symbolic links, or a loop of them</translation>
        </message>
        <message>
            <source>入出力エラーが起きました</source>
            <translation>An input/output error occurred</translation>
        </message>
        <message>
            <source>ファイルが大きすぎます</source>
            <translation>The file is too large</translation>
        </message>
        <message>
            <source>開いているファイルが多すぎます</source>
            <translation>Too many open files</translation>
        </message>
        <message>
            <source>システム全体で開いているファイルが多すぎます</source>
            <translation>Too many files open in the system</translation>
        </message>
        <message>
            <source>ファイルまたはデバイスが使用中です</source>
            <translation>The file or device is busy</translation>
        </message>
        <message>
            <source>ファイルが使用中です</source>
            <translation>The file is busy</translation>
        </message>
        <message>
            <source>同じ名前のファイルがすでにあります</source>
            <translation>A file of the same name exists already</translation>
        </message>
        <message>
            <source>メモリが足りません</source>
            <translation>Not enough memory</translation>
        </message>
        <message>
            <source>別のファイルシステムをまたいで置き換えることはできません</source>
            <translation>A file cannot be replaced across file systems</translation>
        </message>
        <message>
            <source>デバイスがありません</source>
            <translation>No such device</translation>
        </message>
        <message>
            <source>ネットワーク上のファイルが無効になりました</source>
            <translation>The file on the network is no longer valid</translation>
        </message>
        <message>
            <source>時間切れになりました</source>
            <translation>The operation timed out</translation>
        </message>
        <message>
            <source>いまは使えません。もう一度試してください</source>
            <translation>Not available now; please try again</translation>
        </message>
        <message>
            <source>中断されました</source>
            <translation>Interrupted</translation>
        </message>
        <message>
            <source>このファイルシステムでは使えない名前か、できない操作です</source>
            <translation>A name or an operation this file system does not allow</translation>
        </message>
        <message>
            <source>このファイルシステムではできない操作です</source>
            <translation>An operation this file system does not support</translation>
        </message>
        <message>
            <source>リンクの数が多すぎます</source>
            <translation>Too many links</translation>
        </message>
        <message>
            <source>ファイルが空です</source>
            <translation>The file is empty</translation>
        </message>
        <message>
            <source>メロディのファイルとしては大きすぎます</source>
            <translation>Too large for a melody file</translation>
        </message>
        <message>
            <source>通常のファイルではありません（FIFO やデバイス）</source>
            <translation>Not an ordinary file (a FIFO or a device)</translation>
        </message>
        <message>
            <source>書き込み禁止のファイルです</source>
            <translation>The file is write-protected</translation>
        </message>
        <message>
            <source>共有フォルダにある他のユーザー（%1）のシンボリックリンクなので、たどりません</source>
            <translation>A symbolic link of another user (%1) in a shared folder: not followed</translation>
        </message>
    </context>
</TS>
