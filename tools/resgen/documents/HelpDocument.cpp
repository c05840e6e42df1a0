/*
 * Builds the bilingual help page as one string by joining fixed HTML with tables generated from
 * data. Both public methods go through Page, which writes the head, style sheet and language
 * links, then joins the Japanese and English sections in the order asked for. Each section is
 * hand-written prose with a control table and a special attack table set into it, and the row data
 * for both tables holds the two languages side by side. No state is kept between calls.
 */
#include "tools/resgen/documents/HelpDocument.h"

#include "tools/resgen/documents/DefaultSettings.h"

namespace {

// The class names are tied to the markup below: gauge with l, b or d colours the three gauge
// labels, and lang draws the line above the English section. A raw string ends at the first
// closing parenthesis directly followed by a double quote, so that pair must not occur in this
// text or in the long ones further down.
const char* const kStyle = R"(<style>
body { margin: 0; background: #0b0f1e; color: #e4e8f4; font-family: "IPAGothic", "Noto Sans CJK JP", sans-serif; line-height: 1.6; }
header { background: linear-gradient(#1d2a5c, #0b0f1e); padding: 24px 32px 12px; border-bottom: 2px solid #f0c020; }
h1 { margin: 0; font-size: 40px; letter-spacing: 6px; color: #ffd840; text-shadow: 2px 2px 0 #a02010; }
h2 { color: #ffd840; border-bottom: 1px solid #3a4a80; padding-bottom: 4px; margin-top: 32px; }
h3 { color: #8fd8ff; margin-bottom: 4px; }
main { max-width: 900px; margin: 0 auto; padding: 0 32px 48px; }
nav a, a { color: #8fd8ff; }
table { border-collapse: collapse; margin: 8px 0 16px; }
th, td { border: 1px solid #3a4a80; padding: 4px 12px; text-align: left; vertical-align: top; }
th { background: #1d2a5c; color: #ffd840; }
kbd { display: inline-block; min-width: 1.4em; padding: 0 6px; border: 1px solid #8090c0; border-bottom-width: 3px; border-radius: 4px; background: #202a48; font-family: monospace; text-align: center; }
.gauge { font-weight: bold; font-family: monospace; padding: 0 6px; border-radius: 3px; }
.l { background: #0a5a70; color: #9ff0ff; } .b { background: #6a5a00; color: #fff080; } .d { background: #1a5a20; color: #a0ffa0; }
.lang { border-top: 3px double #f0c020; margin-top: 48px; }
footer { text-align: center; color: #8090c0; font-size: 14px; padding: 16px; border-top: 1px solid #3a4a80; }
</style>
)";

// Wraps a key's printed name in the element that kStyle draws as a key cap. The label goes in
// without HTML escaping, so KeyLabel has to return text that is valid inside markup.
std::string Kbd(int dik) {
    return "<kbd>" + DefaultSettings::KeyLabel(dik) + "</kbd>";
}

// Finds the default scan code of one key: the start of the player's block plus the slot gives the
// line index. Player 1's activation key is 4 + 4 = 8, player 2's attack key 12 + 5 = 17. Slots run
// from 0 to 6 and are not checked; slot 7 would fetch the joystick flag, which is not a scan code.
int Key(int player, int slot) {
    int first = player == 1 ? DefaultSettings::kPlayer1Keys : DefaultSettings::kPlayer2Keys;
    // The Slot values mirror the order of the lines inside a block, so a reordering in
    // DefaultSettings has to be repeated there, or the help names the wrong keys.
    return DefaultSettings::Lines()[first + slot].value;
}

// Slots within a player's block of the settings file.
enum Slot { kUp = 0, kLeft = 1, kRight = 2, kDown = 3, kActivate = 4, kAttack = 5, kDefend = 6 };

// One row of the control table. Keys are kept as slots, not scan codes, so the same row serves
// both players.
struct Action {
    const char* japanese;
    const char* english;
    int first;  // slot, or -1
    int second; // slot pressed with it, or -1
    // Takes one of two forms: a single character is a button number, shared by both languages, and
    // anything longer holds the Japanese and the English wording with a spaced slash between them.
    const char* button;
};

// Rows appear on the page in this order, which is not the slot order: down comes second here but
// is slot 3. The two specials name the activation key first, so it is printed before the key held
// with it.
const Action kActions[] = {
    {"上へ移動", "Move up", kUp, -1, "スティック上 / stick up"},
    {"下へ移動", "Move down", kDown, -1, "スティック下 / stick down"},
    {"左へ移動", "Move left", kLeft, -1, "スティック左 / stick left"},
    {"右へ移動", "Move right", kRight, -1, "スティック右 / stick right"},
    {"バルカン (連射)", "Vulcan (rapid fire)", kDefend, -1, "0"},
    {"レーザー", "Laser", kAttack, -1, "1"},
    {"特殊攻撃", "Special attack", kActivate, kAttack, "2"},
    {"特殊防御 (シールド)", "Special defence (shield)", kActivate, kDefend, "3"},
};

// Makes the cell for one player and action: one key cap, or two joined by a plus sign. Player 2's
// special defence uses slots 4 and 6, so it shows the keys from line indices 16 and 18.
std::string Keys(int player, const Action& a) {
    std::string s = Kbd(Key(player, a.first));
    // Slot 0 is a real key (up), so zero has to pass this test and just a negative value means no
    // second key.
    if (a.second >= 0) {
        s += " + " + Kbd(Key(player, a.second));
    }
    return s;
}

// Builds the control table for one language, a row per entry of kActions. The key caps are the
// same in both languages; headings, action names and the joystick column differ. The four headings
// have to match the four cells written per row.
std::string ControlTable(bool japanese) {
    std::string s = japanese ? "<table><tr><th>操作</th><th>プレイヤー1</th><th>プレイヤー2</th>"
                               "<th>ジョイスティック</th></tr>\n"
                             : "<table><tr><th>Action</th><th>Player 1</th><th>Player 2</th>"
                               "<th>Joystick</th></tr>\n";
    for (const Action& a : kActions) {
        std::string button = a.button;
        // size() counts bytes, which is enough to tell the two forms apart: a digit takes one
        // byte, while even a single Japanese character takes three in UTF-8.
        if (button.size() == 1) {
            button = (japanese ? "ボタン " : "button ") + button;
        } else {
            // The result is used without a test for not found, so a new label of two or more bytes
            // must contain the separator, as the present ones do.
            std::size_t slash = button.find(" / ");
            // The separator is three bytes long, hence the 3. In the stick-up label six Japanese
            // characters take 18 bytes, so slash is 18: the Japanese half is bytes 0 to 17 and the
            // English half starts at byte 21.
            button = japanese ? button.substr(0, slash) : button.substr(slash + 3);
        }
        // The std::string around the name is needed because two plain character pointers cannot be
        // added.
        s += "<tr><td>" + std::string(japanese ? a.japanese : a.english) + "</td><td>" +
             Keys(1, a) + "</td><td>" + Keys(2, a) + "</td><td>" + button + "</td></tr>\n";
    }
    return s + "</table>\n";
}

// One row of the special attack table. The band is display text that nothing here computes with,
// and the descriptions are HTML fragments, inserted with their own tags.
struct Special {
    const char* band;
    const char* japanese;
    const char* english;
};

// Nine bands of ten points from 10 to 99, then the single value 100. A gauge of 47 falls in the
// fourth row and 9 falls in none, matching the sentence above the table that nothing happens below
// 10. That sentence also speaks of ten attacks, so adding or removing a row means changing the
// prose in both languages.
const Special kSpecials[] = {
    {"10–19", "<b>狙い撃ち</b>: 相手の真上から、相手の位置を狙った弾が降ってきます。",
     "<b>Aimed drop</b>: shots fall from the top of the opponent's field, aimed at the "
     "opponent's ship."},
    {"20–29", "<b>増援</b>: 相手のフィールドの上端に敵機を6機送り込みます。",
     "<b>Reinforcements</b>: six enemy ships enter the opponent's field along its top edge."},
    {"30–39", "<b>四方一斉射撃</b>: フィールドの四辺から弾が一斉に撃ち込まれます。",
     "<b>Four-side volley</b>: bullets fly in from all four sides of the opponent's field."},
    {"40–49", "<b>分裂弾</b>: 大きな弾が途中で分裂し、破片が広がります。",
     "<b>Splitting shot</b>: large shots burst part-way into spreading fragments."},
    {"50–59", "<b>螺旋弾</b>: 中央から渦を巻くように弾が広がります。",
     "<b>Spiral burst</b>: a whirl of bullets spreads out from the middle of the field."},
    {"60–69", "<b>十字砲火</b>: 左右から交差するように弾が降ってきます。",
     "<b>Crossfire drop</b>: shots rain down from both sides, crossing each other."},
    {"70–79", "<b>八方向弾</b>: 八方向への弾の輪が次々に広がります。",
     "<b>Eight-way burst</b>: rings of bullets in eight directions, one after another."},
    {"80–89", "<b>操作反転</b>: 相手の上下左右が約10秒間逆になります。",
     "<b>Reversed controls</b>: the opponent's directions are reversed for about ten "
     "seconds."},
    {"90–99", "<b>双発砲台</b>: 二つの砲台が現れ、相手を狙って撃ち続けます。",
     "<b>Twin turrets</b>: two launchers appear and keep firing at the opponent."},
    {"100", "<b>ダメージ交換</b>: 自分と相手のダメージが入れ替わります。",
     "<b>Damage swap</b>: your damage and the opponent's change places."},
};

// Builds the special attack table for one language, in array order. The gauge classes in the
// heading give its B the same colours as the B label in the gauge table.
std::string SpecialTable(bool japanese) {
    std::string s = japanese ? "<table><tr><th><span class=\"gauge b\">B</span> の値</th>"
                               "<th>特殊攻撃</th></tr>\n"
                             : "<table><tr><th><span class=\"gauge b\">B</span> value</th>"
                               "<th>Special attack</th></tr>\n";
    for (const Special& sp : kSpecials) {
        // The parentheses around the language choice matter: plus binds tighter than the
        // conditional operator, so without them the joined text would become part of the condition
        // and the line would not compile.
        s += "<tr><td>" + std::string(sp.band) + "</td><td>" +
             (japanese ? sp.japanese : sp.english) + "</td></tr>\n";
    }
    return s + "</table>\n";
}

// Returns the Japanese section as one closed element, so Page can place it before or after the
// English one. Where the text sends the reader to a heading above or below, that heading is in
// this same section, which keeps the wording right in either order.
std::string Japanese() {
    // The id is the target of the link Page writes. The lang attribute is needed here as well,
    // since the html element names just one language for a page that holds two.
    std::string s = R"(<section id="ja" lang="ja">
<h2>遊び方</h2>
<p>Zanbit は二人対戦のシューティングゲームです。画面の左半分がプレイヤー1、右半分がプレイヤー2のフィールドです。自分のフィールドに落ちてくる岩や敵機を撃ち落とし、特殊ゲージをためて相手のフィールドに特殊攻撃を送り込みましょう。</p>
<p>タイトル画面で <kbd>Space</kbd> キーを押すと対戦が始まります。</p>

<h2>操作方法</h2>
)";
    // The first text stops right after the controls heading so that the generated table lands
    // under it; moving the heading means moving this split too.
    s += ControlTable(true);
    s +=
        R"(<p>起動キーを押さずにレーザー/攻撃キーを押すとレーザー、バルカン/防御キーを押すとバルカンを撃ちます。起動キーと一緒に押すと特殊攻撃・特殊防御になります。ジョイスティックは「入力」の設定で「ｼﾞｮｲｽﾃｨｯｸを使用する」を選んだプレイヤーが使えます(キーボードと併用できます)。</p>

<h2>ルール</h2>
<ul>
<li>敵機や弾に当たるとダメージを受けます。ダメージが <b>100</b> になると負けです。</li>
<li>負けが決まるとラウンド終了。勝ったプレイヤーの勝利数が一つ増え、次のラウンドが始まります。試合の長さが「無制限」なら、ラウンドはいつまでも続きます(下の「試合」を見てください)。</li>
<li>敵を倒すと特殊ゲージがたまります。</li>
</ul>

<h2>ゲージ</h2>
<table>
<tr><th>表示</th><th>意味</th></tr>
<tr><td><span class="gauge l">L</span></td><td>レーザーのエネルギー(0〜100)。レーザーを一発撃つごとに1減り、時間とともに回復します。</td></tr>
<tr><td><span class="gauge b">B</span></td><td>特殊ゲージ(0〜100)。敵を倒すとたまり、特殊攻撃と特殊防御に使います。</td></tr>
<tr><td><span class="gauge d">D</span></td><td>受けたダメージ(0〜100)。100 で負けです。</td></tr>
</table>

<h2>特殊攻撃</h2>
<p>特殊攻撃を使うと特殊ゲージ <span class="gauge b">B</span> をすべて使い、その量によって次の十種類のどれかが相手のフィールドで発動します。ゲージが 10 未満のときは何も起きません。</p>
)";
    s += SpecialTable(true);
    // Keys such as F11 and Esc are typed into the prose by hand; just the player keys in the
    // control table come from the settings. The two UDP numbers belong together: watchers use the
    // one after the match's own, so 47800 gives 47801.
    s += R"(<h2>特殊防御</h2>
<p>特殊防御のキーを押している間、自分の機体がシールドに守られます。シールド中は毎フレーム特殊ゲージが1ずつ減り、ゲージがなくなるとシールドも消えます。</p>

<h2>オンライン対戦</h2>
<p>二台のコンピューターで一つの試合を UDP で遊びます。「ﾓｰﾄﾞ › ﾈｯﾄ対戦 ﾎｽﾄ」を選んだ側がプレイヤー1、「ﾓｰﾄﾞ › ﾈｯﾄ対戦 接続」でホストのアドレスとポートを入れた側がプレイヤー2になり、どちらも自分のプレイヤー1の操作で自分の機体を動かします。ポートは UDP 47800 (変えられます)。ホストの待機画面にこのマシンのアドレスとポートが出ます。</p>
<ul>
<li>インターネット越しに遊ぶときは、ホスト側のルーターでこの UDP ポートをホストのマシンへ転送し、相手にはルーターの外側のアドレスを伝えてください。ファイアウォールもこのポートの UDP を通す必要があります。</li>
<li>「入力遅延」は「自動」(通信の往復時間の半分を10ミリ秒単位のフレーム数にしたもの、最大16) か、フレーム数で選べます。両側が同じ遅延で遊びます (二人の希望のうち大きいほう)。</li>
<li>「ﾊﾟｽﾜｰﾄﾞ」を入れると、同じパスワードを入れた相手とだけ始まります。パスワードそのものは送られません。</li>
<li>通信が途切れると画面に「待機中」と出て待ちます。15秒以内に戻れば試合はそのまま続き、それ以上なら両側で終わります。</li>
<li>つながらないとき: アドレスとポートを確かめ、ホストが先に待っていること、ポートの転送とファイアウォール、両側が同じ版のゲームと同じ Enemy.dat であることを確かめてください。相手が 15 秒たっても応答しなければ接続をあきらめます。IPv6 のアドレスは [2001:db8::7] のように角かっこで囲んで入れます。</li>
<li>ルームコード: ネット対戦のダイアログの「ｻｰﾊﾞｰ」でロビー(zanbit-lobby を動かしているサーバー)と、必要なら STUN・TURN サーバーを設定すると、ホストの待機画面に6文字のルームコードが大きく出ます(コピーボタン付き)。接続する側はアドレスの代わりにこのコードを入れます。ルーターの転送は要りません。直接つながらないときは TURN サーバーを中継して遊び、画面の印に「中継」と出ます(直接なら「直接」)。ロビーを設定しなければ、コードは使わずアドレスで遊びます。</li>
<li>観戦: 「ﾓｰﾄﾞ › 観戦」でホストのアドレスと試合のポートを入れると、最大8人が試合を途中からでも見られます(少し遅れて、リプレイのように再生されます)。観戦者はその次の UDP ポート(標準では 47801)を使うので、インターネット越しならそのポートも転送してください。観戦者がいても二人の試合は遅くなりません。</li>
</ul>

<h2>メニュー</h2>
<table>
<tr><th>項目</th><th>内容</th></tr>
<tr><td>ｹﾞｰﾑ › ﾚﾍﾞﾙの設定 › 簡単 / 普通 / 難しい</td><td>ゲームそのもののレベルで、両方のプレイヤーに同じように効きます。「簡単」では敵や岩の現れる回数が多く(撃ち落として特殊ゲージをためやすくなります)、「普通」と「難しい」では少なめです。「難しい」では機体に慣性がつき、キーを離しても流れ続けます。CPUの強さは変わりません。</td></tr>
<tr><td>ｹﾞｰﾑ › 設定 › ｻｳﾝﾄﾞ</td><td>効果音と音楽のオン・オフを切り替えます。</td></tr>
<tr><td>ｹﾞｰﾑ › 設定 › 入力 › ﾌﾟﾚｲﾔｰ１ / ﾌﾟﾚｲﾔｰ２</td><td>各プレイヤーのキーとジョイスティックの使用を設定します。ジョイスティックは一人だけが使えます。</td></tr>
<tr><td>ｹﾞｰﾑ › Zanbitの終了</td><td>ゲームを終了します。</td></tr>
<tr><td>ﾓｰﾄﾞ › 2人対戦 / CPU 対戦 / CPU観戦</td><td>だれが遊ぶかを選びます。「2人対戦」(標準)は二人が一つのキーボードで、「CPU 対戦」はプレイヤー1がCPU(プレイヤー2)と、「CPU観戦」はCPU同士が戦い、タイトルからひとりでに始まります。</td></tr>
<tr><td>ﾓｰﾄﾞ › CPUの強さ › ﾚﾍﾞﾙ1〜5</td><td>CPUの操作のうまさだけが変わります: 反応の速さ、弾のよけ方、ねらいの正確さ、特殊ゲージの使い方。敵の数や機体の動きなど、ゲームそのものは変わりません(それは「ﾚﾍﾞﾙの設定」です)。</td></tr>
<tr><td>ﾓｰﾄﾞ › CPUの強さ 1P (観戦)</td><td>「CPU観戦」でプレイヤー1を操作するCPUの強さです。</td></tr>
<tr><td>ﾓｰﾄﾞ › 試合の長さ</td><td>無制限、または1・2・3・5・7本先取。モードごとに別に覚えます(標準は「2人対戦」と「CPU観戦」が無制限、「CPU 対戦」が2本先取)。</td></tr>
<tr><td>ﾓｰﾄﾞ › ｱｰｹｰﾄﾞ</td><td>5人のCPUとの勝ち抜き戦を始めます(下の「アーケード」)。</td></tr>
<tr><td>ﾓｰﾄﾞ › 表示</td><td>全画面(<kbd>F11</kbd>、<kbd>Alt</kbd>+<kbd>Enter</kbd>)、縦横比を保つ、整数倍のみ(ドットがくっきり見えます)。</td></tr>
<tr><td>ﾓｰﾄﾞ › 音量</td><td>効果音と音楽の音量(0〜100 %)。</td></tr>
<tr><td>ﾓｰﾄﾞ › 言語 / Language</td><td>メニューと画面の文字を日本語か英語にします。</td></tr>
<tr><td>ﾓｰﾄﾞ › ﾘﾌﾟﾚｲ再生</td><td>記録された試合を再生します(下の「リプレイ」)。</td></tr>
<tr><td>ﾓｰﾄﾞ › ﾈｯﾄ対戦 ﾎｽﾄ / 接続</td><td>ネットワークで対戦します(上の「オンライン対戦」)。</td></tr>
<tr><td>ﾓｰﾄﾞ › 観戦</td><td>ネット対戦を観戦します(上の「オンライン対戦」)。</td></tr>
<tr><td>ﾍﾙﾌﾟ › ﾍﾙﾌﾟ</td><td>このヘルプを開きます。</td></tr>
<tr><td>ﾍﾙﾌﾟ › Zanbitについて</td><td>バージョン情報を表示します。</td></tr>
</table>
<p>設定はゲームのフォルダの「Zanbit.ini」に、ﾓｰﾄﾞ メニューの設定は「ZanbitEx.ini」に保存されます。試合中にリプレイ、ネット対戦、アーケードを開くと、先に「試合を終了しますか?」と確かめます。<kbd>Esc</kbd> で一時停止し、メニュー(再開、試合をやり直す、CPUの強さ、タイトルへ)が出ます。もう一度 <kbd>Esc</kbd> で再開します。</p>

<h2>試合</h2>
<p>試合の長さが決まっていると、どちらかがその本数を取ったラウンドの終わりで試合が終わり、結果画面が出ます: 勝者、それぞれが取ったラウンド数、試合の時間、CPU 戦ならCPUの強さ。「再戦」「リプレイを見る」(いま終わった試合を再生)「タイトルへ」を上下のキーかジョイスティックで選び、レーザーかバルカンのキー、ジョイスティックのボタン、<kbd>Enter</kbd> か <kbd>Space</kbd> で決めます。</p>

<h2>アーケード</h2>
<p>プレイヤー1が5人のCPUと順に戦います: MOTH(強さ1)、WASP(2)、HAWK(3)、VIPER(4)、RAIJIN(5)。どの試合も2本先取です。負けたら「コンティニュー」(同じ相手ともう一度。回数を数えます)か「あきらめる」を選びます。5人全員に勝つと最終画面に合計時間、落としたラウンド数、コンティニュー回数が出ます。ゲームのレベルごとのベスト記録(コンティニューが少ないほど上、同じなら速いほど上)は「ZanbitArcade.ini」に保存され、最終画面と、ﾓｰﾄﾞ メニューの「ｱｰｹｰﾄﾞ」の下に出ます。</p>
<p>アーケードの試合中に <kbd>Space</kbd> を押すと、二人目が<b>乱入</b>してプレイヤー2を操作する2人対戦(2本先取)になります。それが終わると、アーケードは中断したところから続きます。</p>

<h2>リプレイ</h2>
<p>すべての試合は自動で記録され、ゲームのフォルダの「replays」に「年月日-時分秒.zrp」として保存されます(新しいものから100個。「保存」したものは数えず、消しません)。「ﾘﾌﾟﾚｲ再生」で選んだ試合を再生します: <kbd>Space</kbd> で一時停止、<kbd>←</kbd> <kbd>→</kbd> で5秒、<kbd>Page Up</kbd> <kbd>Page Down</kbd> で30秒戻る・進む、<kbd>Home</kbd> <kbd>End</kbd> で初めと終わり、下のバーをクリックするとその場所へ。<kbd>F</kbd> で速く(2・4・8倍)、<kbd>S</kbd> で遅く(1/2・1/4倍)、一時停止中は <kbd>.</kbd> <kbd>,</kbd> で1フレームずつ。<kbd>Esc</kbd>(または終わり)でタイトルに戻ります。</p>
</section>
)";
    return s;
}

// The counterpart of Japanese, with the same headings in the same order and the tables at the same
// places. The two texts are separate literals and nothing compares them, so a change to a rule,
// number or menu item has to be made in both.
std::string English() {
    std::string s = R"(<section id="en" lang="en" class="lang">
<h2>How to play</h2>
<p>Zanbit is a shooting game for two players at one keyboard. Player 1 plays in the left half of the window, player 2 in the right half. Shoot down the rocks and enemy ships that fall into your own field, fill your special gauge, and send special attacks into your opponent's field.</p>
<p>Press <kbd>Space</kbd> on the title screen to start the match.</p>

<h2>Controls</h2>
)";
    s += ControlTable(false);
    s +=
        R"(<p>The laser/attack key alone fires the laser and the vulcan/defence key alone fires the vulcan; held together with the activation key they trigger the special attack and the special defence. The joystick works for the player who ticked "use the joystick" in the input settings (the keyboard keeps working too).</p>

<h2>Rules</h2>
<ul>
<li>Enemy ships and bullets that hit you cause damage. At <b>100</b> damage you lose the round.</li>
<li>When a round is lost, the winner's win count goes up and the next round begins. With the match length "endless", rounds go on for as long as you play (see "Matches" below).</li>
<li>Every enemy you destroy fills your special gauge.</li>
</ul>

<h2>Gauges</h2>
<table>
<tr><th>Label</th><th>Meaning</th></tr>
<tr><td><span class="gauge l">L</span></td><td>Laser energy (0–100). Each laser shot uses one point; it refills over time.</td></tr>
<tr><td><span class="gauge b">B</span></td><td>Special gauge (0–100). Filled by your kills, spent on special attacks and the shield.</td></tr>
<tr><td><span class="gauge d">D</span></td><td>Damage taken (0–100). At 100 you lose the round.</td></tr>
</table>

<h2>Special attacks</h2>
<p>A special attack spends the whole special gauge <span class="gauge b">B</span>; how full it was chooses one of ten attacks, which strikes the opponent's field. Below 10 nothing happens.</p>
)";
    s += SpecialTable(false);
    // The automatic input delay described here works out like this: a round trip of 80 ms halves
    // to 40 ms, which is 4 frames of 10 ms, and the limit of 16 frames is reached at 320 ms.
    s += R"(<h2>Special defence</h2>
<p>While you hold the special defence keys your ship is protected by a shield. The shield drains the special gauge by one point every frame and drops when the gauge is empty.</p>

<h2>Online play</h2>
<p>Two computers play one match over UDP. The side that chooses "ﾓｰﾄﾞ › ﾈｯﾄ対戦 ﾎｽﾄ" (host) is player 1; the side that chooses "ﾓｰﾄﾞ › ﾈｯﾄ対戦 接続" (join) and types the host's address and UDP number is player 2. Each steers their own ship with their own player 1 controls. The match uses UDP 47800 unless another number is chosen; the host's waiting box shows this machine's addresses and that number.</p>
<ul>
<li>Across the internet, have the host's router forward UDP 47800 (or the number chosen) to the host's machine, and give the other player the router's outside address. A firewall must let that UDP traffic through too.</li>
<li>The input delay is "自動" (auto: half the round trip in frames of 10 ms, at most 16) or a number of frames. Both sides play with the same delay, the greater of the two wishes.</li>
<li>With a password, the match starts only with someone who typed the same one. The password itself is never sent.</li>
<li>When the link drops, "待機中" (waiting) shows and the game waits: back within 15 seconds, the match goes on; longer, it ends on both sides.</li>
<li>When it does not connect: check the address and the UDP number, that the host is waiting first, the router's forwarding and the firewall, and that both sides run the same version with the same Enemy.dat. A joiner that hears nothing for 15 seconds gives up. An IPv6 address goes in brackets: [2001:db8::7].</li>
<li>Room codes: set a lobby (a server running zanbit-lobby) and, if needed, STUN and TURN servers with "ｻｰﾊﾞｰ" (Servers) in the net dialog, and the host's waiting box shows a six-character room code in large letters, with a copy button. The joiner types that code instead of an address; no router forwarding is needed. Where no direct path can be found, the match runs through the TURN server and the on-screen mark says "中継" (relayed; "直接" when direct). Without a lobby, codes are off and addresses work as above.</li>
<li>Watching: with "ﾓｰﾄﾞ › 観戦" (Watch a net match) and the host's address and the match's UDP number, up to 8 people can watch a match, also from its middle (a second or so behind, played like a replay). Watchers use the next UDP number (47801 by default): across the internet, forward that one too. Watchers never slow the two players.</li>
</ul>

<h2>Menu</h2>
<table>
<tr><th>Item</th><th>What it does</th></tr>
<tr><td>Game › Level › Easy / Normal / Hard</td><td>The game's own level, the same for both players. On Easy rocks and enemies come more often (more to shoot, so the special gauge fills sooner); on Normal and Hard less often. On Hard the ship has momentum and keeps drifting after you let go. It does not change the CPU's strength.</td></tr>
<tr><td>Game › Settings › Sound</td><td>Switches sound effects and music on or off.</td></tr>
<tr><td>Game › Settings › Input › Player 1 / Player 2</td><td>Sets each player's keys and joystick use. Only one player can use the joystick.</td></tr>
<tr><td>Game › Exit</td><td>Quits the game.</td></tr>
<tr><td>Mode › Two players / Versus CPU / CPU watch</td><td>Who plays: two players at one keyboard (the default), player 1 against the CPU (which plays player 2), or the CPU against itself, which starts from the title by itself.</td></tr>
<tr><td>Mode › CPU strength › Level 1–5</td><td>How well the CPU plays, and nothing else: how fast it reacts, how it dodges, how true it aims, how it spends its special gauge. The game itself (how many enemies come, how the ships move) stays as the game's level sets it.</td></tr>
<tr><td>Mode › CPU strength, player 1 (watching)</td><td>The strength of the CPU that flies player 1 in "CPU watch".</td></tr>
<tr><td>Mode › Match length</td><td>Endless, or first to 1, 2, 3, 5 or 7 rounds; each mode keeps its own (endless for two players and for watching, first to 2 against the CPU, by default).</td></tr>
<tr><td>Mode › Arcade</td><td>Starts the ladder of five CPU opponents (see "Arcade" below).</td></tr>
<tr><td>Mode › View</td><td>Full screen (<kbd>F11</kbd>, <kbd>Alt</kbd>+<kbd>Enter</kbd>), keep the proportions, whole multiples only (sharp pixels).</td></tr>
<tr><td>Mode › Volume</td><td>The volumes of sound effects and music (0–100 %).</td></tr>
<tr><td>Mode › 言語 / Language</td><td>The menus' and the screen's words in Japanese or in English.</td></tr>
<tr><td>Mode › Play a replay</td><td>Plays back a recorded match (see "Replays" below).</td></tr>
<tr><td>Mode › Net match host / join</td><td>A match over the network (see "Online play" above).</td></tr>
<tr><td>Mode › Watch a net match</td><td>Watches a match over the network (see "Online play" above).</td></tr>
<tr><td>Help › Help</td><td>Opens this page.</td></tr>
<tr><td>Help › About Zanbit</td><td>Shows the about box.</td></tr>
</table>
<p>Settings are kept in "Zanbit.ini" in the game's folder, those of the Mode menu in "ZanbitEx.ini". Opening a replay, a net match or the arcade during a match asks first ("試合を終了しますか?", end the match?). <kbd>Esc</kbd> pauses, with a menu (resume, restart the match, the CPU's strength, back to the title); <kbd>Esc</kbd> again resumes.</p>

<h2>Matches</h2>
<p>With a match length set, the match ends at the end of the round in which a side reaches it, and the results show: the winner, the rounds each side won, the match's time and, against the CPU, its strength. Choose "rematch", "watch the replay" (the match just played) or "title" with the up and down keys or the joystick, and take it with a laser or vulcan key, a joystick button, <kbd>Enter</kbd> or <kbd>Space</kbd>.</p>

<h2>Arcade</h2>
<p>Player 1 takes on five CPU opponents in turn: MOTH (strength 1), WASP (2), HAWK (3), VIPER (4) and RAIJIN (5), first to two rounds each. After a lost match choose "continue" (the same opponent again; continues are counted) or "give up". Beat all five and the final screen shows the total time, the rounds you lost and your continues. The best result at each game level (fewest continues, then the fastest) is kept in "ZanbitArcade.ini" and shown on the final screen and under "Arcade" in the Mode menu.</p>
<p>Pressing <kbd>Space</kbd> during an arcade match lets a second player step in (<b>乱入</b>, a new challenger) and take player 2 for a two-player match, first to two; after it, the arcade goes on where it was left.</p>

<h2>Replays</h2>
<p>Every match is recorded by itself into "replays" in the game's folder as "YYYYMMDD-HHMMSS.zrp" (the newest 100 are kept; one you "keep" is never counted or removed). "Play a replay" plays one back: <kbd>Space</kbd> pauses; <kbd>←</kbd> and <kbd>→</kbd> seek 5 s back and on, <kbd>Page Up</kbd> and <kbd>Page Down</kbd> 30 s, <kbd>Home</kbd> and <kbd>End</kbd> to its start and end, and a click on the bar below to that place; <kbd>F</kbd> plays faster (x2, x4, x8) and <kbd>S</kbd> slower (x1/2, x1/4); while paused, <kbd>.</kbd> and <kbd>,</kbd> step a frame. <kbd>Esc</kbd> (or its end) returns to the title.</p>
</section>
)";
    return s;
}

} // namespace

namespace {

// Writes the page from top to bottom, so a tag opened in one step is closed by a later one and the
// steps cannot be swapped freely. The flag changes the page's lang attribute, the title, the order
// of the links and the order of the sections; the text inside the sections stays the same.
std::string Page(bool englishFirst) {
    std::string s = "<!DOCTYPE html>\n<html lang=\"";
    s += englishFirst ? "en" : "ja";
    // The charset stands before the title because the title already holds Japanese text, and a
    // page opened from a local file has no server header to name its encoding.
    s += "\">\n<head>\n<meta charset=\"utf-8\">\n";
    s += englishFirst ? "<title>Zanbit Help / ヘルプ</title>\n"
                      : "<title>Zanbit ヘルプ / Help</title>\n";
    s += kStyle;
    s += "</head>\n<body>\n<header><h1>ZANBIT</h1>\n<nav>";
    // The link targets are the id values of the two sections, so they have to change together.
    s += englishFirst ? "<a href=\"#en\">English</a> | <a href=\"#ja\">日本語</a>"
                      : "<a href=\"#ja\">日本語</a> | <a href=\"#en\">English</a>";
    s += "</nav></header>\n<main>\n";
    // Plus binds tighter than the conditional operator, so each branch is a full pair of sections.
    // Both are present in either order, so both links in the header have a target.
    s += englishFirst ? English() + Japanese() : Japanese() + English();
    s += "</main>\n<footer>Zanbit for Linux — © the Zanbit for Linux team</footer>\n"
         "</body>\n</html>\n";
    return s;
}

} // namespace

std::string HelpDocument::Html() {
    return Page(false);
}

// Shares Page with Html, so a change to the frame or the prose reaches both files.
std::string HelpDocument::EnglishFirstHtml() {
    return Page(true);
}
