<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ja">
    <context>
        <name>AboutBox</name>
        <message>
            <source>rinka %1
着信メロディー プレーヤー

携帯電話の着信メロディーを、どの形式でも続けて再生します。
tonbo プロジェクト</source>
            <translation>rinka %1
Ring melody player

Plays the ring melodies of mobile phones one after another, in every format.
The tonbo project</translation>
        </message>
    </context>
    <context>
        <name>Controls</name>
        <message>
            <source>再生</source>
            <translation>Play</translation>
        </message>
        <message>
            <source>再生（スペース）</source>
            <translation>Play (Space)</translation>
        </message>
        <message>
            <source>停止</source>
            <translation>Stop</translation>
        </message>
        <message>
            <source>停止（ピリオド）</source>
            <translation>Stop (Period)</translation>
        </message>
        <message>
            <source>一時停止</source>
            <translation>Pause</translation>
        </message>
        <message>
            <source>一時停止（スペース）</source>
            <translation>Pause (Space)</translation>
        </message>
        <message>
            <source>再生位置</source>
            <translation>Position</translation>
        </message>
        <message>
            <source>再生位置（← → で 5 秒ずつ）</source>
            <translation>Position (← → move 5 seconds)</translation>
        </message>
        <message>
            <source>時間</source>
            <translation>Time</translation>
        </message>
        <message>
            <source>再生した時間 / 曲の長さ</source>
            <translation>Time played / the melody's length</translation>
        </message>
        <message>
            <source>ファイルを開く</source>
            <translation>Open file</translation>
        </message>
        <message>
            <source>ファイルを開く（Ctrl+O）</source>
            <translation>Open a file (Ctrl+O)</translation>
        </message>
        <message>
            <source>前の曲</source>
            <translation>Previous melody</translation>
        </message>
        <message>
            <source>前の曲（Ctrl+B）</source>
            <translation>Previous melody (Ctrl+B)</translation>
        </message>
        <message>
            <source>次の曲</source>
            <translation>Next melody</translation>
        </message>
        <message>
            <source>次の曲（Ctrl+N）</source>
            <translation>Next melody (Ctrl+N)</translation>
        </message>
    </context>
    <context>
        <name>FileDialog</name>
        <message>
            <source>RINKA [ファイルを開く]</source>
            <translation>RINKA [Open File]</translation>
        </message>
    </context>
    <context>
        <name>Format</name>
        <message>
            <source>全てのﾒﾛﾃﾞｨｰﾌｧｲﾙ</source>
            <translation>All melody files</translation>
        </message>
        <message>
            <source>ﾌﾟﾚｲﾘｽﾄﾌｧｲﾙ(*.m3u)</source>
            <translation>Play lists (*.m3u)</translation>
        </message>
    </context>
    <context>
        <name>Menu</name>
        <message>
            <source>メニュー(&amp;M)</source>
            <translation>&amp;Menu</translation>
        </message>
        <message>
            <source>ファイルを開く(&amp;O)	Ctrl+O</source>
            <translation>&amp;Open File…	Ctrl+O</translation>
        </message>
        <message>
            <source>再生(&amp;P)	Space</source>
            <translation>&amp;Play	Space</translation>
        </message>
        <message>
            <source>停止(&amp;S)	Period</source>
            <translation>&amp;Stop	Period</translation>
        </message>
        <message>
            <source>繰り返し演奏(&amp;L)</source>
            <translation>Repeat P&amp;lay</translation>
        </message>
        <message>
            <source>常に手前に表示(&amp;W)</source>
            <translation>Al&amp;ways on Top</translation>
        </message>
        <message>
            <source>前曲移動(&amp;B)	Ctrl+B</source>
            <translation>&amp;Back to the Previous Melody	Ctrl+B</translation>
        </message>
        <message>
            <source>次曲移動(&amp;N)	Ctrl+N</source>
            <translation>&amp;Next Melody	Ctrl+N</translation>
        </message>
        <message>
            <source>先頭曲移動(&amp;T)	Ctrl+T</source>
            <translation>Firs&amp;t Melody	Ctrl+T</translation>
        </message>
        <message>
            <source>曲順シャッフル</source>
            <translation>Shuffle the Order</translation>
        </message>
        <message>
            <source>ｸﾘｯﾌﾟﾎﾞｰﾄﾞ再生(&amp;V)	Ctrl+V</source>
            <translation>Play the Clipboard (&amp;V)	Ctrl+V</translation>
        </message>
        <message>
            <source>このプログラムについて(&amp;A)	F1</source>
            <translation>&amp;About This Program	F1</translation>
        </message>
    </context>
    <context>
        <name>Player</name>
        <message>
            <source>一時ファイルを作れません: %1</source>
            <translation>Cannot make the temporary file: %1</translation>
        </message>
        <message>
            <source>音を出す装置がないため、音は出ません。
%1</source>
            <translation>There is no sound device, so nothing will sound.
%1</translation>
        </message>
        <message>
            <source>ファイルを再生できません。</source>
            <translation>The file cannot be played.</translation>
        </message>
        <message>
            <source>クリップボード</source>
            <translation>Clipboard</translation>
        </message>
        <message>
            <source>クリップボードにテキストがありません</source>
            <translation>The clipboard holds no text</translation>
        </message>
        <message>
            <source>メロディのファイルではありません</source>
            <translation>Not a melody file</translation>
        </message>
        <message>
            <source>MIDI ファイルとして読めません</source>
            <translation>Cannot be read as a MIDI file</translation>
        </message>
        <message>
            <source>再生できる音がありません（長さ 0）</source>
            <translation>Nothing to play (the length is 0)</translation>
        </message>
        <message>
            <source>一時ファイルに書き込めません: </source>
            <translation>Cannot write the temporary file: </translation>
        </message>
        <message>
            <source>SoundFont（音色データ）を読み込めないため、音を出せません。</source>
            <translation>The SoundFont (the instruments' sounds) cannot be loaded, so nothing can sound.</translation>
        </message>
        <message>
            <source>MIDI シーケンサーで再生できません。</source>
            <translation>The MIDI sequencer cannot play it.</translation>
        </message>
        <message>
            <source>再生できる曲がありません</source>
            <translation>Nothing playable</translation>
        </message>
    </context>
</TS>
