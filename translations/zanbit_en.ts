<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ja">
<context>
    <name>CAboutDlg</name>
    <message>
        <source>企画･ﾌﾟﾛｸﾞﾗﾑ</source>
        <translation>Design, program</translation>
    </message>
    <message>
        <source>企画･ｻｳﾝﾄﾞ</source>
        <translation>Design, sound</translation>
    </message>
    <message>
        <source>ｸﾞﾗﾌｨｯｸ</source>
        <translation>Graphics</translation>
    </message>
    <message>
        <source>ｱﾄﾞﾊﾞｲｽ</source>
        <translation>Advice</translation>
    </message>
    <message>
        <source>Zanbitについて</source>
        <translation>About Zanbit</translation>
    </message>
    <message>
        <source>© 2026 the Zanbit for Linux team</source>
        <translation>© 2026 the Zanbit for Linux team</translation>
    </message>
</context>
<context>
    <name>CGameView</name>
    <message>
        <source>ｹﾞｰﾑに戻る</source>
        <translation>Back to the game</translation>
    </message>
    <message>
        <source>最初からやり直す</source>
        <translation>Start over</translation>
    </message>
    <message>
        <source>CPUの強さ</source>
        <translation>CPU strength</translation>
    </message>
    <message>
        <source>ﾀｲﾄﾙに戻る</source>
        <translation>Back to the title</translation>
    </message>
    <message>
        <source>中継</source>
        <translation>Relay</translation>
    </message>
    <message>
        <source>直接</source>
        <translation>Direct</translation>
    </message>
    <message>
        <source>待機中</source>
        <translation>Waiting</translation>
    </message>
    <message>
        <source>遅延</source>
        <translation>Delay</translation>
    </message>
    <message>
        <source>ﾛｰﾙﾊﾞｯｸ</source>
        <translation>Rollbacks</translation>
    </message>
    <message>
        <source>再戦</source>
        <translation>Rematch</translation>
    </message>
    <message>
        <source>ﾘﾌﾟﾚｲを見る</source>
        <translation>Watch the replay</translation>
    </message>
    <message>
        <source>ｺﾝﾃｨﾆｭｰ</source>
        <translation>Continue</translation>
    </message>
    <message>
        <source>あきらめる</source>
        <translation>Give up</translation>
    </message>
    <message>
        <source>簡単</source>
        <translation>Easy</translation>
    </message>
    <message>
        <source>普通</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>難しい</source>
        <translation>Hard</translation>
    </message>
    <message>
        <source>乱入!</source>
        <translation>NEW CHALLENGER!</translation>
    </message>
</context>
<context>
    <name>CHotkeyEdit</name>
    <message>
        <source>カナ</source>
        <translation>Kana</translation>
    </message>
    <message>
        <source>漢字</source>
        <translation>Kanji</translation>
    </message>
    <message>
        <source>変換</source>
        <translation>Henkan</translation>
    </message>
    <message>
        <source>無変換</source>
        <translation>Muhenkan</translation>
    </message>
    <message>
        <source>¥</source>
        <translation>Yen</translation>
    </message>
    <message>
        <source>なし</source>
        <translation>None</translation>
    </message>
</context>
<context>
    <name>CKeyConfigDlg</name>
    <message>
        <source>右Shift</source>
        <translation>Right Shift</translation>
    </message>
    <message>
        <source>右Ctrl</source>
        <translation>Right Ctrl</translation>
    </message>
    <message>
        <source>右Alt</source>
        <translation>Right Alt</translation>
    </message>
    <message>
        <source>右Windows</source>
        <translation>Right Windows</translation>
    </message>
    <message>
        <source>上方向</source>
        <translation>Up</translation>
    </message>
    <message>
        <source>左方向</source>
        <translation>Left</translation>
    </message>
    <message>
        <source>右方向</source>
        <translation>Right</translation>
    </message>
    <message>
        <source>下方向</source>
        <translation>Down</translation>
    </message>
    <message>
        <source>攻撃・防御起動</source>
        <translation>Activation</translation>
    </message>
    <message>
        <source>ﾚｰｻﾞｰ/攻撃</source>
        <translation>Laser</translation>
    </message>
    <message>
        <source>ﾊﾞﾙｶﾝ/防御</source>
        <translation>Vulcan</translation>
    </message>
    <message>
        <source>ｷｰﾎﾞｰﾄﾞの設定</source>
        <translation>Keyboard settings</translation>
    </message>
    <message>
        <source>ｼﾞｮｲｽﾃｨｯｸを使用する</source>
        <translation>Use a joystick</translation>
    </message>
    <message>
        <source>ﾊﾟｯﾄﾞ: A ﾊﾞﾙｶﾝ/防御, B ﾚｰｻﾞｰ/攻撃, LB・RB 攻撃・防御起動, X 攻撃, Y 防御</source>
        <translation>Pad: A vulcan/defence, B laser/attack, LB/RB activation, X attack, Y defence</translation>
    </message>
    <message>
        <source>ｷｬﾝｾﾙ</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>ｺｰﾄﾞ %1</source>
        <translation>Code %1</translation>
    </message>
    <message>
        <source>使用可</source>
        <translation>Ready</translation>
    </message>
    <message>
        <source>使用不可</source>
        <translation>None found</translation>
    </message>
    <message>
        <source>ﾌﾟﾚｲﾔｰ１のﾌﾟﾛﾊﾟﾃｨ</source>
        <translation>Player 1&apos;s keys</translation>
    </message>
    <message>
        <source>ﾌﾟﾚｲﾔｰ２のﾌﾟﾛﾊﾟﾃｨ</source>
        <translation>Player 2&apos;s keys</translation>
    </message>
    <message>
        <source>と</source>
        <translation> and </translation>
    </message>
    <message>
        <source>%1 (相手の%2)</source>
        <translation>%1 (their %2)</translation>
    </message>
    <message>
        <source>重複するｷｰ: %1</source>
        <translation>Keys used twice: %1</translation>
    </message>
    <message>
        <source>%1も使うｷｰ: %2</source>
        <translation>Keys %1 uses too: %2</translation>
    </message>
    <message>
        <source>ﾌﾟﾚｲﾔｰ２</source>
        <translation>player 2</translation>
    </message>
    <message>
        <source>ﾌﾟﾚｲﾔｰ１</source>
        <translation>player 1</translation>
    </message>
</context>
<context>
    <name>CMainWindow</name>
    <message>
        <source>ｹﾞｰﾑ(&amp;G)</source>
        <translation>&amp;Game</translation>
    </message>
    <message>
        <source>ﾚﾍﾞﾙの設定</source>
        <translation>Level</translation>
    </message>
    <message>
        <source>簡単</source>
        <translation>Easy</translation>
    </message>
    <message>
        <source>普通</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>難しい</source>
        <translation>Hard</translation>
    </message>
    <message>
        <source>設定</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>ｻｳﾝﾄﾞ</source>
        <translation>Sound</translation>
    </message>
    <message>
        <source>入力</source>
        <translation>Input</translation>
    </message>
    <message>
        <source>ﾌﾟﾚｲﾔｰ１</source>
        <translation>Player 1</translation>
    </message>
    <message>
        <source>ﾌﾟﾚｲﾔｰ２</source>
        <translation>Player 2</translation>
    </message>
    <message>
        <source>Zanbitの終了(&amp;X)</source>
        <translation>E&amp;xit Zanbit</translation>
    </message>
    <message>
        <source>ﾓｰﾄﾞ(&amp;M)</source>
        <translation>&amp;Mode</translation>
    </message>
    <message>
        <source>ﾍﾙﾌﾟ(&amp;H)</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>Zanbitについて (&amp;A)...</source>
        <translation>&amp;About Zanbit...</translation>
    </message>
    <message>
        <source>2人対戦(&amp;2)</source>
        <translation>&amp;2 players</translation>
    </message>
    <message>
        <source>CPU 対戦(&amp;C)</source>
        <translation>Against the &amp;CPU</translation>
    </message>
    <message>
        <source>CPU観戦(&amp;W)</source>
        <translation>&amp;Watch the CPU</translation>
    </message>
    <message>
        <source>CPUの強さ</source>
        <translation>CPU strength</translation>
    </message>
    <message>
        <source>ﾚﾍﾞﾙ&amp;%1</source>
        <translation>Level &amp;%1</translation>
    </message>
    <message>
        <source>試合の長さ(&amp;L)</source>
        <translation>Match &amp;length</translation>
    </message>
    <message>
        <source>無制限(&amp;E)</source>
        <translation>&amp;Endless</translation>
    </message>
    <message>
        <source>%1本先取(&amp;%1)</source>
        <translation>First to &amp;%1</translation>
    </message>
    <message>
        <source>表示(&amp;V)</source>
        <translation>&amp;View</translation>
    </message>
    <message>
        <source>全画面(&amp;F)	F11</source>
        <translation>&amp;Full screen	F11</translation>
    </message>
    <message>
        <source>縦横比を保つ(&amp;K)</source>
        <translation>&amp;Keep proportions</translation>
    </message>
    <message>
        <source>整数倍のみ(&amp;W)</source>
        <translation>&amp;Whole multiples only</translation>
    </message>
    <message>
        <source>言語 / Language</source>
        <translation>言語 / Language</translation>
    </message>
    <message>
        <source>音量(&amp;O)...</source>
        <translation>V&amp;olume...</translation>
    </message>
    <message>
        <source>ﾘﾌﾟﾚｲ再生(&amp;R)...</source>
        <translation>Play a &amp;replay...</translation>
    </message>
    <message>
        <source>ｱｰｹｰﾄﾞ(&amp;A)</source>
        <translation>&amp;Arcade</translation>
    </message>
    <message>
        <source>    最高記録: ｺﾝﾃｨﾆｭｰ %1  %2</source>
        <translation>    Best: %1 continues  %2</translation>
    </message>
    <message>
        <source>    最高記録: なし</source>
        <translation>    Best: none yet</translation>
    </message>
    <message>
        <source>ﾈｯﾄ対戦 ﾎｽﾄ(&amp;H)...</source>
        <translation>Net match: &amp;host...</translation>
    </message>
    <message>
        <source>ﾈｯﾄ対戦 接続(&amp;J)...</source>
        <translation>Net match: &amp;join...</translation>
    </message>
    <message>
        <source>観戦(&amp;N)...</source>
        <translation>Watch a &amp;net match...</translation>
    </message>
    <message>
        <source>観戦</source>
        <translation>Watch a net match</translation>
    </message>
    <message>
        <source>Zanbit - ﾘﾌﾟﾚｲ - 一時停止</source>
        <translation>Zanbit - Replay - Paused</translation>
    </message>
    <message>
        <source>Zanbit - ﾘﾌﾟﾚｲ</source>
        <translation>Zanbit - Replay</translation>
    </message>
    <message>
        <source>Zanbit - 一時停止</source>
        <translation>Zanbit - Paused</translation>
    </message>
    <message>
        <source>ﾍﾙﾌﾟﾌｧｲﾙが見つかりません。</source>
        <translation>The help file cannot be found.</translation>
    </message>
    <message>
        <source>ﾍﾙﾌﾟを開くﾌﾟﾛｸﾞﾗﾑがありません。</source>
        <translation>There is no program to open the help.</translation>
    </message>
    <message>
        <source>ﾍﾙﾌﾟを表示できませんでした。</source>
        <translation>The help could not be shown.</translation>
    </message>
    <message>
        <source>次のﾌｧｲﾙをﾌﾞﾗｳｻﾞなどで開いてください:</source>
        <translation>Please open this file in a web browser:</translation>
    </message>
    <message>
        <source>ﾈｯﾄ対戦 ﾎｽﾄ</source>
        <translation>Net match: host</translation>
    </message>
    <message>
        <source>ﾎﾟｰﾄ(&amp;P):</source>
        <translation>&amp;Port:</translation>
    </message>
    <message>
        <source>ﾈｯﾄ対戦 接続</source>
        <translation>Net match: join</translation>
    </message>
    <message>
        <source>ﾎｽﾄ名かｱﾄﾞﾚｽ(&amp;A):</source>
        <translation>Host name or &amp;address:</translation>
    </message>
    <message>
        <source>自動</source>
        <translation>Automatic</translation>
    </message>
    <message>
        <source>入力遅延(&amp;D):</source>
        <translation>Input &amp;delay:</translation>
    </message>
    <message>
        <source>なし</source>
        <translation>None</translation>
    </message>
    <message>
        <source>ﾊﾟｽﾜｰﾄﾞ(&amp;W):</source>
        <translation>Pass&amp;word:</translation>
    </message>
    <message>
        <source>接続を待っています...

このﾏｼﾝのｱﾄﾞﾚｽ:</source>
        <translation>Waiting for the connection...

This machine&apos;s addresses:</translation>
    </message>
    <message>
        <source>
    (見つかりません)</source>
        <translation>
    (none found)</translation>
    </message>
    <message>
        <source>
ﾎﾟｰﾄ: %1 (UDP)

ｲﾝﾀｰﾈｯﾄ越しなら、ﾙｰﾀｰでこのﾎﾟｰﾄを転送してください。</source>
        <translation>
Port: %1 (UDP)

Across the Internet, forward this port on your router.</translation>
    </message>
    <message>
        <source>CPUの強さ 1P (観戦)</source>
        <translation>CPU strength, player 1 (watching)</translation>
    </message>
    <message>
        <source>ｻｰﾊﾞｰ(&amp;S)...</source>
        <translation>&amp;Servers...</translation>
    </message>
    <message>
        <source>ﾙｰﾑｺｰﾄﾞかｱﾄﾞﾚｽ(&amp;A):</source>
        <translation>Room code or &amp;address:</translation>
    </message>
</context>
<context>
    <name>CNetServersDlg</name>
    <message>
        <source>ﾈｯﾄ対戦のｻｰﾊﾞｰ</source>
        <translation>Net match servers</translation>
    </message>
    <message>
        <source>ﾛﾋﾞｰを入れるとﾙｰﾑｺｰﾄﾞで対戦できます (空ならｱﾄﾞﾚｽだけ)。</source>
        <translation>With a lobby set, players meet by a room code (empty: by address only).</translation>
    </message>
    <message>
        <source>ﾛﾋﾞｰ(&amp;L):</source>
        <translation>&amp;Lobby:</translation>
    </message>
    <message>
        <source>ﾎｽﾄ名[:ﾎﾟｰﾄ]</source>
        <translation>host[:port]</translation>
    </message>
    <message>
        <source>STUN(&amp;S):</source>
        <translation>&amp;STUN:</translation>
    </message>
    <message>
        <source>ﾎｽﾄ名:ﾎﾟｰﾄ</source>
        <translation>host:port</translation>
    </message>
    <message>
        <source>TURN(&amp;T):</source>
        <translation>&amp;TURN:</translation>
    </message>
    <message>
        <source>TURN ﾕｰｻﾞｰ(&amp;U):</source>
        <translation>TURN &amp;user:</translation>
    </message>
    <message>
        <source>TURN ﾊﾟｽﾜｰﾄﾞ(&amp;P):</source>
        <translation>TURN &amp;password:</translation>
    </message>
    <message>
        <source>ﾛﾋﾞｰはﾎｽﾄ名かﾎｽﾄ名:ﾎﾟｰﾄで入れてください。</source>
        <translation>Give the lobby as host or host:port.</translation>
    </message>
    <message>
        <source>STUN はﾎｽﾄ名:ﾎﾟｰﾄで入れてください。</source>
        <translation>Give STUN as host:port.</translation>
    </message>
    <message>
        <source>TURN はﾎｽﾄ名:ﾎﾟｰﾄで入れてください。</source>
        <translation>Give TURN as host:port.</translation>
    </message>
    <message>
        <source>TURN のﾕｰｻﾞｰとﾊﾟｽﾜｰﾄﾞに空白は使えません。</source>
        <translation>The TURN user and password cannot hold spaces.</translation>
    </message>
    <message>
        <source>TURN にはﾕｰｻﾞｰとﾊﾟｽﾜｰﾄﾞが要ります。</source>
        <translation>TURN needs a user and a password.</translation>
    </message>
</context>
<context>
    <name>CNetWaitingBox</name>
    <message>
        <source>ﾈｯﾄ対戦</source>
        <translation>Net match</translation>
    </message>
    <message>
        <source>ﾙｰﾑｺｰﾄﾞ (相手に伝えてください):</source>
        <translation>Room code (tell it to the other player):</translation>
    </message>
    <message>
        <source>ｺﾋﾟｰ(&amp;C)</source>
        <translation>&amp;Copy</translation>
    </message>
    <message>
        <source>接続を待っています...</source>
        <translation>Waiting for the connection...</translation>
    </message>
    <message>
        <source>ｷｬﾝｾﾙ</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>CQtMessageBox</name>
    <message>
        <source>設定を保存できませんでした。</source>
        <translation>The settings could not be saved.</translation>
    </message>
    <message>
        <source>変更した設定はゲームを終えるまで有効です。</source>
        <translation>The changed settings hold until the game ends.</translation>
    </message>
    <message>
        <source>ﾘﾌﾟﾚｲを再生できません。</source>
        <translation>The replay cannot be played.</translation>
    </message>
    <message>
        <source>試合を終了しますか?</source>
        <translation>End the match?</translation>
    </message>
    <message>
        <source>ﾈｯﾄ対戦を始められません。</source>
        <translation>The net match cannot start.</translation>
    </message>
    <message>
        <source>ﾎｽﾄに接続できませんでした。</source>
        <translation>The host could not be reached.</translation>
    </message>
    <message>
        <source>ﾈｯﾄ対戦を断られました。</source>
        <translation>The net match was refused.</translation>
    </message>
    <message>
        <source>ﾈｯﾄ対戦の接続が切れました。</source>
        <translation>The net match&apos;s connection was lost.</translation>
    </message>
    <message>
        <source>ﾈｯﾄ対戦が終わりました。</source>
        <translation>The net match is over.</translation>
    </message>
    <message>
        <source>はい(&amp;Y)</source>
        <translation>&amp;Yes</translation>
    </message>
    <message>
        <source>いいえ(&amp;N)</source>
        <translation>&amp;No</translation>
    </message>
</context>
<context>
    <name>CReplayBrowserDlg</name>
    <message>
        <source>2人対戦</source>
        <translation>Two players</translation>
    </message>
    <message>
        <source>CPU 対戦</source>
        <translation>Against the CPU</translation>
    </message>
    <message>
        <source>CPU観戦</source>
        <translation>CPU watch</translation>
    </message>
    <message>
        <source>ｱｰｹｰﾄﾞ</source>
        <translation>Arcade</translation>
    </message>
    <message>
        <source>ﾈｯﾄ対戦</source>
        <translation>Net match</translation>
    </message>
    <message>
        <source>不明</source>
        <translation>Unknown</translation>
    </message>
    <message>
        <source>人</source>
        <translation>Player</translation>
    </message>
    <message>
        <source>簡単</source>
        <translation>Easy</translation>
    </message>
    <message>
        <source>普通</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>難しい</source>
        <translation>Hard</translation>
    </message>
    <message>
        <source>引き分け</source>
        <translation>Even</translation>
    </message>
    <message>
        <source>ﾘﾌﾟﾚｲ再生</source>
        <translation>Play a replay</translation>
    </message>
    <message>
        <source>日時</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>ﾓｰﾄﾞ</source>
        <translation>Mode</translation>
    </message>
    <message>
        <source>強さ</source>
        <translation>Strength</translation>
    </message>
    <message>
        <source>ﾚﾍﾞﾙ</source>
        <translation>Level</translation>
    </message>
    <message>
        <source>勝ち数</source>
        <translation>Rounds</translation>
    </message>
    <message>
        <source>勝者</source>
        <translation>Winner</translation>
    </message>
    <message>
        <source>長さ</source>
        <translation>Length</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Kept</translation>
    </message>
    <message>
        <source>ﾌｧｲﾙ</source>
        <translation>File</translation>
    </message>
    <message>
        <source>再生(&amp;P)</source>
        <translation>&amp;Play</translation>
    </message>
    <message>
        <source>削除(&amp;D)...</source>
        <translation>&amp;Delete...</translation>
    </message>
    <message>
        <source>保存(&amp;K)</source>
        <translation>&amp;Keep</translation>
    </message>
    <message>
        <source>他のﾌｧｲﾙを開く(&amp;O)...</source>
        <translation>&amp;Open another file...</translation>
    </message>
    <message>
        <source>動画に書き出す(&amp;V)...</source>
        <translation>Export as &amp;video...</translation>
    </message>
    <message>
        <source>閉じる</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>読めません</source>
        <translation>Unreadable</translation>
    </message>
    <message>
        <source>新しい100件の入れ替えで消されません</source>
        <translation>Never removed when only the newest 100 are kept</translation>
    </message>
    <message>
        <source>%1 件 (%2)</source>
        <translation>%1 replays (%2)</translation>
    </message>
    <message>
        <source>保存をやめる(&amp;K)</source>
        <translation>Stop &amp;keeping</translation>
    </message>
    <message>
        <source>「%1」を削除しますか?</source>
        <translation>Delete “%1”?</translation>
    </message>
    <message>
        <source>「%1」を削除できません。</source>
        <translation>“%1” cannot be deleted.</translation>
    </message>
    <message>
        <source>「%1」の名前を変えられません。</source>
        <translation>“%1” cannot be renamed.</translation>
    </message>
    <message>
        <source>ﾘﾌﾟﾚｲを開く</source>
        <translation>Open a replay</translation>
    </message>
    <message>
        <source>ﾘﾌﾟﾚｲ (*.zrp);;すべてのﾌｧｲﾙ (*)</source>
        <translation>Replays (*.zrp);;All files (*)</translation>
    </message>
</context>
<context>
    <name>CSoundConfigDlg</name>
    <message>
        <source>サウンドの設定</source>
        <translation>Sound settings</translation>
    </message>
    <message>
        <source>効果音(DirectSound)を再生する</source>
        <translation>Play sound effects</translation>
    </message>
    <message>
        <source>音楽(MIDI)を演奏する</source>
        <translation>Play music (MIDI)</translation>
    </message>
    <message>
        <source>ＯＫ</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>ｷｬﾝｾﾙ</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>CVideoExportDialog</name>
    <message>
        <source>WebM 動画 (*.webm)</source>
        <translation>WebM video (*.webm)</translation>
    </message>
    <message>
        <source>MP4 動画 (*.mp4)</source>
        <translation>MP4 video (*.mp4)</translation>
    </message>
    <message>
        <source>動画に書き出す</source>
        <translation>Export as a video</translation>
    </message>
    <message>
        <source>動画を書き出せませんでした。
</source>
        <translation>The video could not be written.
</translation>
    </message>
    <message>
        <source>動画に書き出しています...</source>
        <translation>Writing the video...</translation>
    </message>
    <message>
        <source>ｷｬﾝｾﾙ</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>CVolumeDlg</name>
    <message>
        <source>音量の設定</source>
        <translation>Volume</translation>
    </message>
    <message>
        <source>効果音の音量</source>
        <translation>Sound effects</translation>
    </message>
    <message>
        <source>音楽の音量</source>
        <translation>Music</translation>
    </message>
    <message>
        <source>ＯＫ</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>ｷｬﾝｾﾙ</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>CWarningDlg</name>
    <message>
        <source>警告</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>次回からこのメッセージを表示しない</source>
        <translation>Do not show this message again</translation>
    </message>
    <message>
        <source>終了</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>続行</source>
        <translation>Go on</translation>
    </message>
    <message>
        <source>Zanbitは、256色ﾓｰﾄﾞに最適化されています。
それ以外のモードでも動作しますが、実行速度が遅い場合は、256色でﾌﾟﾚｰしてください。</source>
        <translation>Zanbit is made for 256-colour mode.
It runs in other modes too; if it runs slowly, play in 256 colours.</translation>
    </message>
</context>
</TS>
