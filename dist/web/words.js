// The page's own words in Japanese and English (the game's texts are the program's). The page's
// language setting chooses; "auto" takes the first of the browser's languages that the page has,
// as the program does, and English when it has none of them.
'use strict';
(() => {
  const words = {
    en: {
      loading: 'Loading…',
      start: 'Click, tap or press a key to play',
      ended: 'The game has ended. Reload the page to play again.',
      endedCode: (code, why = '') => `The game has ended (exit code ${code})${why}. Reload the page to play again.`,
      fullscreen: 'Full screen',
      leaveFullscreen: 'Leave full screen',
      fullscreenTitle: 'Full screen (F11 or Alt+Enter)',
      settings: 'Settings',
      settingsTitle: 'Karuneo settings',
      updateReady: 'A new version of Karuneo has been downloaded: it starts the next time the game is opened.',
      offlineReady: 'Karuneo is kept in this browser: it now plays without a network.',
      musicVolume: 'Music volume',
      soundVolume: 'Sound volume',
      language: 'Language',
      languageAuto: 'As the browser',
      presentation: 'Presentation',
      presentationAuto: 'Automatic',
      presentationGpu: 'GPU (WebGL)',
      presentationSoftware: 'Software',
      touch: 'Touch controls',
      touchAuto: 'When touched',
      touchAlways: 'Always',
      touchNever: 'Never',
      vibrate: 'Vibrate on a launch',
      keys: 'Keys',
      keyNames: {
        'launch-up-left': 'Launch up-left', 'launch-up-right': 'Launch up-right',
        'launch-down-left': 'Launch down-left', 'launch-down-right': 'Launch down-right',
        guard: 'Guard', 'go-on': 'Go on', title: 'Back to the title',
        'menu-up': 'Menu up', 'menu-down': 'Menu down',
      },
      pressAKey: 'Press a key… (Esc: cancel)',
      keyTaken: (key, owner) => `${key} is already the key of “${owner}”.`,
      keyReserved: (key) => `${key} stays the page's own key.`,
      keyUnknown: 'That key cannot be used.',
      defaultKeys: 'Default keys',
      nextStart: 'Changes take effect the next time the game starts.',
      reload: 'Restart the game now',
      close: 'Close',
      buttons: { guard: 'Guard', 'go-on': 'Go on', title: 'Title', 'menu-up': 'Up', 'menu-down': 'Down' },
    },
    ja: {
      loading: '読み込み中…',
      start: 'クリック、タップ、またはキーを押すと始まります',
      ended: 'ゲームは終了しました。もう一度遊ぶにはページを再読み込みしてください。',
      endedCode: (code, why = '') => `ゲームは終了しました (終了コード ${code}${why})。もう一度遊ぶにはページを再読み込みしてください。`,
      fullscreen: '全画面',
      leaveFullscreen: '全画面を終える',
      fullscreenTitle: '全画面 (F11 または Alt+Enter)',
      settings: '設定',
      settingsTitle: 'Karuneo の設定',
      updateReady: 'Karuneo の新しい版をダウンロードしました。次にゲームを開いたときから使われます。',
      offlineReady: 'Karuneo をこのブラウザーに保存しました。ネットワークがなくても遊べます。',
      musicVolume: '音楽の音量',
      soundVolume: '効果音の音量',
      language: '言語',
      languageAuto: 'ブラウザーに合わせる',
      presentation: '表示方式',
      presentationAuto: '自動',
      presentationGpu: 'GPU (WebGL)',
      presentationSoftware: 'ソフトウェア',
      touch: 'タッチ操作',
      touchAuto: 'タッチしたとき',
      touchAlways: '常に表示',
      touchNever: '表示しない',
      vibrate: '発射のときに振動する',
      keys: 'キー',
      keyNames: {
        'launch-up-left': '左上に発射', 'launch-up-right': '右上に発射',
        'launch-down-left': '左下に発射', 'launch-down-right': '右下に発射',
        guard: 'ガード', 'go-on': '決定', title: 'タイトルに戻る',
        'menu-up': 'メニューの上', 'menu-down': 'メニューの下',
      },
      pressAKey: 'キーを押してください… (Esc: 取り消し)',
      keyTaken: (key, owner) => `${key} はすでに「${owner}」のキーです。`,
      keyReserved: (key) => `${key} はページが使うキーです。`,
      keyUnknown: 'そのキーは使えません。',
      defaultKeys: '既定のキー',
      nextStart: '変更は次にゲームを始めたときから有効になります。',
      reload: '今すぐゲームをやり直す',
      close: '閉じる',
      buttons: { guard: 'ガード', 'go-on': '決定', title: 'タイトル', 'menu-up': '上', 'menu-down': '下' },
    },
  };

  // 'ja' or 'en' for a setting of 'auto', 'ja' or 'en' and the browser's languages.
  function pick(setting, languages) {
    if (setting === 'ja' || setting === 'en') return setting;
    for (const name of languages || []) {
      const primary = String(name).toLowerCase().split(/[-_.@]/)[0];
      if (primary === 'ja' || primary === 'en') return primary;
    }
    return 'en';
  }

  window.karuneoWords = {
    pick,
    browserLanguages: () => (navigator.languages?.length ? navigator.languages : [navigator.language || '']),
    of: (language) => words[language] || words.en,
  };
})();
