// Writes and reads the game's save record with the runtime's own binary serializer, so that the
// C++ codec can be checked against an independent implementation of the format.
//
//   write FILE LAST DIAMONDS MUSIC SFX CUR STREAK   serialize these values to FILE
//   read FILE                                        print the six values of FILE, one per line
//
// Texts: "null" when absent, "x" followed by the hex digits of the UTF-8 bytes otherwise ("x" is
// empty text); for CUR, "same" stores the very string object of LAST, which the serializer writes
// once and refers to from the second member. Floats: the eight hex digits of their bits.
// Compiled as Tumbix.Gameplay 1.0.0.0, the library name the game writes, so files of both sides
// name the same library.
using System;
using System.IO;
using System.Reflection;
using System.Runtime.Serialization.Formatters.Binary;
using System.Text;

[assembly: AssemblyVersion("1.0.0.0")]

public class SaveData {
  [Serializable]
  public class PlayerData {
    public string lastCheckDate;
    public int diamonds;
    public float musicVol;
    public float sfxVol;
    public string curDate;
    public int dailyStreak;
  }
}

public static class SaveDataHelper {
  static string ParseText(string arg) {
    if (arg == "null") return null;
    if (arg.Length == 0 || arg[0] != 'x' || arg.Length % 2 == 0)
      throw new ArgumentException("bad text argument: " + arg);
    var bytes = new byte[(arg.Length - 1) / 2];
    for (int i = 0; i < bytes.Length; ++i) bytes[i] = Convert.ToByte(arg.Substring(1 + 2 * i, 2), 16);
    return Encoding.UTF8.GetString(bytes);
  }

  static string FormatText(string text) {
    if (text == null) return "null";
    var sb = new StringBuilder("x");
    foreach (byte b in Encoding.UTF8.GetBytes(text)) sb.Append(b.ToString("x2"));
    return sb.ToString();
  }

  static float ParseFloat(string arg) {
    return BitConverter.ToSingle(BitConverter.GetBytes(Convert.ToUInt32(arg, 16)), 0);
  }

  static string FormatFloat(float value) {
    return BitConverter.ToUInt32(BitConverter.GetBytes(value), 0).ToString("x8");
  }

  public static int Main(string[] args) {
    var formatter = new BinaryFormatter();
    if (args.Length == 8 && args[0] == "write") {
      var p = new SaveData.PlayerData();
      p.lastCheckDate = ParseText(args[2]);
      p.diamonds = int.Parse(args[3]);
      p.musicVol = ParseFloat(args[4]);
      p.sfxVol = ParseFloat(args[5]);
      p.curDate = args[6] == "same" ? p.lastCheckDate : ParseText(args[6]);
      p.dailyStreak = int.Parse(args[7]);
      using (var stream = File.Create(args[1])) formatter.Serialize(stream, p);
      return 0;
    }
    if (args.Length == 2 && args[0] == "read") {
      SaveData.PlayerData p;
      using (var stream = File.OpenRead(args[1])) p = (SaveData.PlayerData)formatter.Deserialize(stream);
      Console.Out.NewLine = "\n";
      Console.WriteLine(FormatText(p.lastCheckDate));
      Console.WriteLine(p.diamonds);
      Console.WriteLine(FormatFloat(p.musicVol));
      Console.WriteLine(FormatFloat(p.sfxVol));
      Console.WriteLine(FormatText(p.curDate));
      Console.WriteLine(p.dailyStreak);
      return 0;
    }
    Console.Error.WriteLine("usage: write FILE LAST DIAMONDS MUSIC SFX CUR STREAK | read FILE");
    return 2;
  }
}
