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
        <name>Controls</name>
        <message>
            <source>再生</source>
            <translation>Play</translation>
        </message>
        <message>
            <source>再生（キャレットの位置から）</source>
            <translation>Play (from the caret)</translation>
        </message>
        <message>
            <source>停止</source>
            <translation>Stop</translation>
        </message>
        <message>
            <source>半音下げる</source>
            <translation>Semitone down</translation>
        </message>
        <message>
            <source>半音下げる（Ctrl キーで 1 オクターブ）</source>
            <translation>A semitone down (an octave with Ctrl)</translation>
        </message>
        <message>
            <source>半音上げる</source>
            <translation>Semitone up</translation>
        </message>
        <message>
            <source>半音上げる（Ctrl キーで 1 オクターブ）</source>
            <translation>A semitone up (an octave with Ctrl)</translation>
        </message>
        <message>
            <source>休符</source>
            <translation>Rest</translation>
        </message>
        <message>
            <source>休符を入れる（スペース）</source>
            <translation>Enter a rest (Space)</translation>
        </message>
        <message>
            <source>タイ</source>
            <translation>Tie</translation>
        </message>
        <message>
            <source>タイを入れる（ろ キー）</source>
            <translation>Enter a tie (the ろ key)</translation>
        </message>
        <message>
            <source>ピアノ鍵盤</source>
            <translation>Piano keyboard</translation>
        </message>
        <message>
            <source>ピアノ鍵盤（Z X C V B N M と S D G H J で弾けます）</source>
            <translation>Piano keyboard (play it with Z X C V B N M and S D G H J)</translation>
        </message>
        <message>
            <source>楽譜</source>
            <translation>Score</translation>
        </message>
        <message>
            <source>テンポ</source>
            <translation>Tempo</translation>
        </message>
        <message>
            <source>テンポの矢印</source>
            <translation>Tempo arrows</translation>
        </message>
        <message>
            <source>テンポを変える（Ctrl キーで 10 ずつ）</source>
            <translation>Change the tempo (by 10 with Ctrl)</translation>
        </message>
        <message>
            <source>全音符</source>
            <translation>Whole note</translation>
        </message>
        <message>
            <source>付点2分音符</source>
            <translation>Dotted half note</translation>
        </message>
        <message>
            <source>2分音符</source>
            <translation>Half note</translation>
        </message>
        <message>
            <source>付点4分音符</source>
            <translation>Dotted quarter note</translation>
        </message>
        <message>
            <source>4分音符</source>
            <translation>Quarter note</translation>
        </message>
        <message>
            <source>付点8分音符</source>
            <translation>Dotted eighth note</translation>
        </message>
        <message>
            <source>8分音符</source>
            <translation>Eighth note</translation>
        </message>
        <message>
            <source>16分音符</source>
            <translation>Sixteenth note</translation>
        </message>
        <message>
            <source>32分音符</source>
            <translation>Thirty-second note</translation>
        </message>
        <message>
            <source>64分音符</source>
            <translation>Sixty-fourth note</translation>
        </message>
        <message>
            <source>3連2分音符</source>
            <translation>Half-note triplet</translation>
        </message>
        <message>
            <source>3連4分音符</source>
            <translation>Quarter-note triplet</translation>
        </message>
        <message>
            <source>3連8分音符</source>
            <translation>Eighth-note triplet</translation>
        </message>
        <message>
            <source>再生パッド</source>
            <translation>Play pad</translation>
        </message>
        <message>
            <source>再生パッド（押している時間が音符の長さになります）</source>
            <translation>Play pad (the time it is held is the note's length)</translation>
        </message>
    </context>
    <context>
        <name>Dialog</name>
        <message>
            <source>曲名</source>
            <translation>Title</translation>
        </message>
        <message>
            <source>テンポ</source>
            <translation>Tempo</translation>
        </message>
        <message>
            <source>キー</source>
            <translation>Key</translation>
        </message>
        <message>
            <source>キー使用範囲</source>
            <translation>Key range</translation>
        </message>
        <message>
            <source>～</source>
            <translation>–</translation>
        </message>
        <message>
            <source>(キー有効値 62～107)</source>
            <translation>(valid keys 62–107)</translation>
        </message>
        <message>
            <source>音符数</source>
            <translation>Notes</translation>
        </message>
        <message>
            <source>タイを休符に置換(J80,S200用)</source>
            <translation>Ties as rests (J80,S200)</translation>
        </message>
        <message>
            <source>同音階連続は休符挿入(T25用)</source>
            <translation>Rest between repeats (T25)</translation>
        </message>
        <message>
            <source>3連符を近似値に置換(T25用)</source>
            <translation>Approx. triplets (T25)</translation>
        </message>
        <message>
            <source>ALSファイル設定</source>
            <translation>ALS File Settings</translation>
        </message>
        <message>
            <source>ﾍｯﾀﾞｰ</source>
            <translation>Header</translation>
        </message>
        <message>
            <source>(キー有効値 79～107)</source>
            <translation>(valid keys 79–107)</translation>
        </message>
        <message>
            <source>きゃらメロディー設定</source>
            <translation>Chara-melody Settings</translation>
        </message>
        <message>
            <source>短音カットレベル(強度0を推奨)</source>
            <translation>Short-note cut (0 advised)</translation>
        </message>
        <message>
            <source>(和音から単音変換による音ぶれを抑えます)</source>
            <translation>(less jitter when chords become notes)</translation>
        </message>
        <message>
            <source>低音カットレベル(指定なしは0)</source>
            <translation>Low-note cut (0: none)</translation>
        </message>
        <message>
            <source>(指定音階以下の低音を削除します)</source>
            <translation>(removes notes at or below it)</translation>
        </message>
        <message>
            <source>音符長を補正(ALS/MLD/MML)</source>
            <translation>Correct note lengths (ALS/MLD/MML)</translation>
        </message>
        <message>
            <source>短休符を直前の音符と結合</source>
            <translation>Join short rests to notes</translation>
        </message>
        <message>
            <source>16分音符未満は使用しないで変換</source>
            <translation>No notes shorter than a 16th</translation>
        </message>
        <message>
            <source>和音解析/擬似和音化の高音優先</source>
            <translation>High notes first in chords</translation>
        </message>
        <message>
            <source>(通常は最後の発音や低トラックを優先します)</source>
            <translation>(else the last or lower track's note)</translation>
        </message>
        <message>
            <source>ファイル変換詳細設定</source>
            <translation>Conversion Settings</translation>
        </message>
        <message>
            <source>(キー有効値 57～102)</source>
            <translation>(valid keys 57–102)</translation>
        </message>
        <message>
            <source>SMDファイル設定</source>
            <translation>SMD File Settings</translation>
        </message>
        <message>
            <source>(キー有効値 56～107)</source>
            <translation>(valid keys 56–107)</translation>
        </message>
        <message>
            <source>楽器No.</source>
            <translation>Instr.</translation>
        </message>
        <message>
            <source>コピー禁止(端末から転送不可)</source>
            <translation>Copy-protected (no transfer)</translation>
        </message>
        <message>
            <source>ﾒｰﾙ貼付用にBASE64化する</source>
            <translation>Base64 text for mail</translation>
        </message>
        <message>
            <source>MLDファイル設定</source>
            <translation>MLD File Settings</translation>
        </message>
        <message>
            <source>(キー有効値 72～108)</source>
            <translation>(valid keys 72–108)</translation>
        </message>
        <message>
            <source>16分3連符を使用許可(AT-33用)</source>
            <translation>16th triplets (AT-33)</translation>
        </message>
        <message>
            <source>MOZIO/ドットiファイル設定</source>
            <translation>MOZIO/dot-i File Settings</translation>
        </message>
        <message>
            <source>(キー有効値 72～107)</source>
            <translation>(valid keys 72–107)</translation>
        </message>
        <message>
            <source>ﾌｧｲﾙ名の初期値をmelody.pmd</source>
            <translation>Name it melody.pmd</translation>
        </message>
        <message>
            <source>ﾊﾟﾅﾒﾛﾃﾞｨｰﾌｧｲﾙ設定</source>
            <translation>Pana-melody File Settings</translation>
        </message>
    </context>
    <context>
        <name>FileDialog</name>
        <message>
            <source>%1 [ファイルを開く]</source>
            <translation>%1 [Open File]</translation>
        </message>
        <message>
            <source>全てのﾒﾛﾃﾞｨｰﾌｧｲﾙ</source>
            <translation>All melody files</translation>
        </message>
        <message>
            <source>%1 [%2ファイルを作成]</source>
            <translation>%1 [Create %2 File]</translation>
        </message>
        <message>
            <source>すべてのﾌｧｲﾙ</source>
            <translation>All files</translation>
        </message>
        <message>
            <source>FLACファイル(*.flac)</source>
            <translation>FLAC files (*.flac)</translation>
        </message>
        <message>
            <source>WAVファイル(*.wav)</source>
            <translation>WAV files (*.wav)</translation>
        </message>
    </context>
    <context>
        <name>FileProperties</name>
        <message>
            <source>[音長 </source>
            <translation>[Length </translation>
        </message>
        <message>
            <source>全音符×</source>
            <translation>whole note x</translation>
        </message>
        <message>
            <source>音符×</source>
            <translation>th note x</translation>
        </message>
        <message>
            <source>曲名「</source>
            <translation>Title "</translation>
        </message>
        <message>
            <source>著作：</source>
            <translation>Author: </translation>
        </message>
        <message>
            <source>選択部分</source>
            <translation>Selection</translation>
        </message>
        <message>
            <source>～</source>
            <translation>-</translation>
        </message>
        <message>
            <source>」</source>
            <translation>"</translation>
        </message>
        <message>
            <source>･･･」</source>
            <translation>..."</translation>
        </message>
        <message>
            <source>･･･</source>
            <translation>...</translation>
        </message>
        <message>
            <source>[転送禁止]</source>
            <translation>[Transfer prohibited]</translation>
        </message>
        <message>
            <source>[ｷｰ </source>
            <translation>[Keys </translation>
        </message>
    </context>
    <context>
        <name>HelpWindow</name>
        <message>
            <source>PIKOLA ヘルプ</source>
            <translation>PIKOLA Help</translation>
        </message>
    </context>
    <context>
        <name>MainWindow</name>
        <message>
            <source>休</source>
            <translation>R</translation>
        </message>
        <message>
            <source>～</source>
            <translation>～</translation>
        </message>
        <message>
            <source>ファイルプロパティ</source>
            <translation>File Properties</translation>
        </message>
        <message>
            <source>再生パッド</source>
            <translation>Play pad</translation>
        </message>
        <message>
            <source>音符数</source>
            <translation>Notes</translation>
        </message>
    </context>
    <context>
        <name>Menu</name>
        <message>
            <source>ファイル(&amp;F)</source>
            <translation>&amp;File</translation>
        </message>
        <message>
            <source>新規作成(&amp;N)	Ctrl+N</source>
            <translation>&amp;New	Ctrl+N</translation>
        </message>
        <message>
            <source>開く(&amp;O)	Ctrl+O</source>
            <translation>&amp;Open…	Ctrl+O</translation>
        </message>
        <message>
            <source>最近使ったファイル(&amp;F)</source>
            <translation>Recent &amp;Files</translation>
        </message>
        <message>
            <source>MMLで上書き保存(&amp;S)	Ctrl+S</source>
            <translation>&amp;Save as MML	Ctrl+S</translation>
        </message>
        <message>
            <source>MMLで新規保存(&amp;A)	Ctrl+Shift+S</source>
            <translation>Save as New MML (&amp;A)…	Ctrl+Shift+S</translation>
        </message>
        <message>
            <source>MIDIファイル作成</source>
            <translation>Create MIDI File</translation>
        </message>
        <message>
            <source>PDXﾒﾛﾃﾞｨｰﾌｧｲﾙ作成</source>
            <translation>Create PDX Melody File</translation>
        </message>
        <message>
            <source>きゃらﾒﾛﾃﾞｨｰﾌｧｲﾙ作成</source>
            <translation>Create Chara-melody File</translation>
        </message>
        <message>
            <source>623P用ﾊﾟﾅﾒﾛﾃﾞｨｰﾌｧｲﾙ作成</source>
            <translation>Create Pana-melody File for 623P</translation>
        </message>
        <message>
            <source>iﾒﾛﾃﾞｨｰﾌｧｲﾙ作成</source>
            <translation>Create i-melody File</translation>
        </message>
        <message>
            <source>MOZIOﾒﾛﾃﾞｨｰﾌｧｲﾙ作成</source>
            <translation>Create MOZIO Melody File</translation>
        </message>
        <message>
            <source>J-SKYﾒﾛﾃﾞｨｰﾌｧｲﾙ作成</source>
            <translation>Create J-SKY Melody File</translation>
        </message>
        <message>
            <source>WAVで書き出し(&amp;W)…</source>
            <translation>Export as &amp;WAV…</translation>
        </message>
        <message>
            <source>ファイル変換詳細設定(&amp;S)</source>
            <translation>Con&amp;version Settings…</translation>
        </message>
        <message>
            <source>擬似和音化して読込む</source>
            <translation>Read with Pseudo-chords</translation>
        </message>
        <message>
            <source>ファイルプロパティ(&amp;R)	Ctrl+P</source>
            <translation>File P&amp;roperties	Ctrl+P</translation>
        </message>
        <message>
            <source>繰り返し演奏(&amp;L)</source>
            <translation>Repeat P&amp;lay</translation>
        </message>
        <message>
            <source>終了(&amp;X)	Ctrl+Q</source>
            <translation>E&amp;xit	Ctrl+Q</translation>
        </message>
        <message>
            <source>編集(&amp;E)</source>
            <translation>&amp;Edit</translation>
        </message>
        <message>
            <source>元に戻す(&amp;U)	Ctrl+Z</source>
            <translation>&amp;Undo	Ctrl+Z</translation>
        </message>
        <message>
            <source>やり直し(&amp;R)	Ctrl+Y</source>
            <translation>&amp;Redo	Ctrl+Y</translation>
        </message>
        <message>
            <source>切り取り(&amp;T)	Ctrl+X</source>
            <translation>Cu&amp;t	Ctrl+X</translation>
        </message>
        <message>
            <source>コピー(&amp;C)	Ctrl+C</source>
            <translation>&amp;Copy	Ctrl+C</translation>
        </message>
        <message>
            <source>貼り付け(&amp;P)	Ctrl+V</source>
            <translation>&amp;Paste	Ctrl+V</translation>
        </message>
        <message>
            <source>すべてを選択(&amp;S)	Ctrl+A</source>
            <translation>Select &amp;All	Ctrl+A</translation>
        </message>
        <message>
            <source>ヘルプ(&amp;H)</source>
            <translation>&amp;Help</translation>
        </message>
        <message>
            <source>目次(&amp;C)	F1</source>
            <translation>&amp;Contents	F1</translation>
        </message>
        <message>
            <source>このプログラムについて(&amp;A)</source>
            <translation>&amp;About This Program</translation>
        </message>
    </context>
    <context>
        <name>Messages</name>
        <message>
            <source>変更を保存しますか?</source>
            <translation>Save the changes?</translation>
        </message>
        <message>
            <source>保存</source>
            <translation>Save</translation>
        </message>
        <message>
            <source>破棄</source>
            <translation>Discard</translation>
        </message>
        <message>
            <source>キャンセル</source>
            <translation>Cancel</translation>
        </message>
        <message>
            <source>・</source>
            <translation>• </translation>
        </message>
        <message>
            <source>2 トラック目（音符 %1 個）</source>
            <translation>the second track (%1 notes)</translation>
        </message>
        <message>
            <source>2 トラック目からの %1 トラック（音符 %2 個）</source>
            <translation>%1 tracks from the second on (%2 notes)</translation>
        </message>
        <message>
            <source>%1 トラックの分かれと重なる音（擬似和音化で 1 本にまとめました）</source>
            <translation>the parting of %1 tracks and their overlapping notes (merged into one by pseudo-chords)</translation>
        </message>
        <message>
            <source>%1 個より後の音符 %2 個</source>
            <translation>%2 notes after the %1th</translation>
        </message>
        <message>
            <source>元の音の高さ（%1 オクターブ上げて入れました）</source>
            <translation>the notes' own pitches (moved %1 octaves up to go in)</translation>
        </message>
        <message>
            <source>元の音の高さ（%1 オクターブ下げて入れました）</source>
            <translation>the notes' own pitches (moved %1 octaves down to go in)</translation>
        </message>
        <message>
            <source>音域 2～127 の外の音 %1 個（端の高さにしました）</source>
            <translation>%1 notes outside the range 2–127 (set to the edge)</translation>
        </message>
        <message>
            <source>音色と音量の指定</source>
            <translation>instruments and volumes</translation>
        </message>
        <message>
            <source>音色の指定</source>
            <translation>instruments</translation>
        </message>
        <message>
            <source>音量の指定</source>
            <translation>volumes</translation>
        </message>
        <message>
            <source>和音（一番高い音だけを入れました）</source>
            <translation>chords (only their highest notes went in)</translation>
        </message>
        <message>
            <source>途中のテンポの変化</source>
            <translation>tempo changes along the way</translation>
        </message>
        <message>
            <source>コメント</source>
            <translation>comments</translation>
        </message>
        <message>
            <source>「%1」の次の内容は、楽譜に入っていません。
</source>
            <translation>The score does not hold this of "%1":
</translation>
        </message>
        <message>
            <source>

「MMLで上書き保存」でこのファイルに保存すると、これらはファイルからなくなります。</source>
            <translation>

Saving over this file with "Save as MML" takes these out of it.</translation>
        </message>
        <message>
            <source>「%1」に上書き保存すると、楽譜に入っていない次の内容がファイルからなくなります。
</source>
            <translation>Saving over "%1" takes out of it what the score does not hold:
</translation>
        </message>
        <message>
            <source>

上書き保存しますか?</source>
            <translation>

Save over it?</translation>
        </message>
        <message>
            <source>「%1」はすでにあります。

</source>
            <translation>"%1" exists already.

</translation>
        </message>
        <message>
            <source>書き込み禁止のファイルなので、置き換えられません。別の名前を選んでください。</source>
            <translation>It is write-protected and cannot be replaced. Please choose another name.</translation>
        </message>
        <message>
            <source>置き換えると、楽譜に入っていない次の内容がなくなります。
</source>
            <translation>Replacing it loses what the score does not hold:
</translation>
        </message>
        <message>
            <source>置き換えますか?</source>
            <translation>Replace it?</translation>
        </message>
        <message>
            <source>ファイルを書き込めませんでした。

%1

理由: %2</source>
            <translation>The file could not be written.

%1

Reason: %2</translation>
        </message>
        <message>
            <source>

元のファイルはそのまま残っています。</source>
            <translation>

The file that was there is kept as it was.</translation>
        </message>
        <message>
            <source>ファイルを読み込めませんでした。

%1

理由: %2</source>
            <translation>The file could not be read.

%1

Reason: %2</translation>
        </message>
        <message>
            <source>楽譜がいっぱいです。

一つの楽譜には %1 個までしか音符を入れられないので、これより後の音符は入りません。</source>
            <translation>The score is full.

A score holds up to %1 notes, so no more notes go in.</translation>
        </message>
        <message>
            <source>一番高い音（127）より上に移調する音符は、127 にそろえました。</source>
            <translation>Notes that would go above the highest pitch (127) were set to 127.</translation>
        </message>
        <message>
            <source>一番低い音（2）より下に移調する音符は、2 にそろえました。</source>
            <translation>Notes that would go below the lowest pitch (2) were set to 2.</translation>
        </message>
        <message>
            <source>

元に戻す（Ctrl+Z）で移調の前に戻せます。</source>
            <translation>

Undo (Ctrl+Z) brings back the notes as they were.</translation>
        </message>
        <message>
            <source>音を出すデバイスが使えないため、音は鳴りません。

入力や編集、保存はいつもどおりできます。</source>
            <translation>No sound device can be used, so nothing will sound.

Entering, editing and saving work as always.</translation>
        </message>
        <message>
            <source>読み込みのお知らせ</source>
            <translation>About the Opened File</translation>
        </message>
        <message>
            <source>上書き保存</source>
            <translation>Save Over</translation>
        </message>
        <message>
            <source>上書きの確認</source>
            <translation>Replace File</translation>
        </message>
        <message>
            <source>編集のお知らせ</source>
            <translation>About the Edit</translation>
        </message>
        <message>
            <source>音のお知らせ</source>
            <translation>About the Sound</translation>
        </message>
        <message>
            <source>別名で保存</source>
            <translation>Save As</translation>
        </message>
        <message>
            <source>はい</source>
            <translation>Yes</translation>
        </message>
        <message>
            <source>いいえ</source>
            <translation>No</translation>
        </message>
        <message>
            <source>OK</source>
            <translation>OK</translation>
        </message>
    </context>
    <context>
        <name>Piano</name>
        <message>
            <source>ド</source>
            <translation>C</translation>
        </message>
        <message>
            <source>ド#</source>
            <translation>C#</translation>
        </message>
        <message>
            <source>レ</source>
            <translation>D</translation>
        </message>
        <message>
            <source>レ#</source>
            <translation>D#</translation>
        </message>
        <message>
            <source>ミ</source>
            <translation>E</translation>
        </message>
        <message>
            <source>ﾌｧ</source>
            <translation>F</translation>
        </message>
        <message>
            <source>ﾌｧ#</source>
            <translation>F#</translation>
        </message>
        <message>
            <source>ソ</source>
            <translation>G</translation>
        </message>
        <message>
            <source>ソ#</source>
            <translation>G#</translation>
        </message>
        <message>
            <source>ラ</source>
            <translation>A</translation>
        </message>
        <message>
            <source>ラ#</source>
            <translation>A#</translation>
        </message>
        <message>
            <source>シ</source>
            <translation>B</translation>
        </message>
    </context>
    <context>
        <name>SoundExport</name>
        <message>
            <source>WAVで書き出し</source>
            <translation>Export as WAV</translation>
        </message>
        <message>
            <source>音</source>
            <translation>Sound</translation>
        </message>
        <message>
            <source>エディターの音（再生ボタンで鳴る音）</source>
            <translation>The editor's own tones (as the Play button sounds)</translation>
        </message>
        <message>
            <source>SoundFont の音（プレーヤーと同じ楽器の音）</source>
            <translation>Through the SoundFont (the instruments the player uses)</translation>
        </message>
        <message>
            <source>ファイル</source>
            <translation>File</translation>
        </message>
        <message>
            <source>WAV</source>
            <translation>WAV</translation>
        </message>
        <message>
            <source>FLAC（音を変えずに小さくします）</source>
            <translation>FLAC (smaller, the sound unchanged)</translation>
        </message>
    </context>
</TS>
